// A book opened in the page: the example book through the test hook, through the real "Open a book…"
// file input and (in Chromium, whose driver can drag files) dropped on the page, walked with real keys
// or taps (its picture, its menu, a hint with letters beyond ASCII); a book opened in the middle of a
// run starts afresh; a broken book lists its faults with line and column and leaves the run as it was.
// The key scripts of example_key_scripts.txt give the same screens, key for key, on the page that
// opened the book and on the in-memory platform with the same book (memory_screens).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { engine, launchBrowser } from './lib/engines.mjs';
import { assertSameSteps, memorySteps, pageSteps } from './lib/equivalence.mjs';
import { readScripts } from './lib/keys.mjs';
import { kBookPath, kPicturePath, kTitle, onTitle, openByHook, openExampleBook, settledOn, until, walkExample } from './lib/example_book.mjs';
import { kProfiles, openViewerAs } from './lib/profiles.mjs';
import { kKeyboardShown, tap } from './lib/touch.mjs';
import { openViewer, pictureCells, places, screenText } from './lib/viewer_page.mjs';

// The page's title for the example book, as hintview --write-page writes it.
const kPageTitle = `${kTitle}: hints (hintview)`;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function faultsShown(page) {
  return page.evaluate(`(() => {
    const panel = document.getElementById('book-faults');
    return panel.hidden ? null : [...panel.querySelectorAll('li')].map((item) => item.textContent);
  })()`);
}

test('the example book opened through the hook, in the middle of a run, starts afresh and is walked', async () => {
  const page = await openViewer(browser);
  await page.pressAndSettle('Enter');
  const faults = await openByHook(page, readFileSync(kBookPath, 'utf8'), { 'saltmere.bsv': readFileSync(kPicturePath) },
    'saltmere.txt');
  assert.deepEqual(faults, []);
  await settledOn(page, onTitle, 'the example book\'s title');
  assert.equal(await faultsShown(page), null);
  await walkExample(page);
  // Its end, and a start again: the book opened, not the built-in one.
  for (const key of ['C', 'Enter', 'X', 'Enter']) await page.pressAndSettle(key);
  assert.equal((await page.screen()).ended, true);
  await page.evaluate('window.hintview.restart()');
  await settledOn(page, onTitle, 'the example book\'s title again');
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('the example book chosen in the "Open a book…" file input, with its picture, starts at once', async () => {
  const page = await openViewer(browser);
  assert.equal(await page.evaluate('document.getElementById("open-book").textContent'), 'Open a book…');
  await page.setFiles('#book-files', [kBookPath, kPicturePath]);
  await settledOn(page, onTitle, 'the example book\'s title');
  await walkExample(page);
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('a broken book lists its faults with line and column, and the run goes on as it was', async () => {
  const page = await openViewer(browser);
  const before = await page.screen();
  const broken = `title: A Broken Book\npicture: gone.bsv\nchapter: One\nquestion: Where?\nhint: Here \u2603.\n`;
  const faults = await openByHook(page, broken, {}, 'broken.txt');
  assert.ok(faults.includes('broken.txt:2:10: picture gone.bsv is not among the files given with the book'),
    faults.join('\n'));
  assert.ok(faults.some((fault) => /^broken\.txt:5:12: /.test(fault)), faults.join('\n'));
  assert.deepEqual(await faultsShown(page), faults);
  const still = await page.settled();
  assert.deepEqual([still.cells, still.ended, still.waiting], [before.cells, false, true]);
  // The built-in book's run goes on, and the faults' Close gives the keys back to it.
  await page.evaluate('document.getElementById("book-faults-close").click()');
  assert.equal(await faultsShown(page), null);
  assert.deepEqual((await page.pressAndSettle('Enter')).cells, pictureCells('brisel.bsv'));
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('the file input refuses a choice of pictures alone, a picture that is no screen image and a file too large', async () => {
  const page = await openViewer(browser);
  const before = await page.screen();
  await page.setFiles('#book-files', [kPicturePath]);
  const alone = await until(() => faultsShown(page), 'the faults');
  assert.match(alone.join('\n'), /the book itself/);
  const notPicture = join(places.output, 'book-test', 'saltmere.bsv');
  mkdirSync(join(places.output, 'book-test'), { recursive: true });
  writeFileSync(notPicture, 'not a picture');
  await page.evaluate('document.getElementById("book-faults-close").click()');
  await page.setFiles('#book-files', [kBookPath, notPicture]);
  const faults = await until(() => faultsShown(page), 'the faults');
  assert.ok(faults.some((fault) => /^saltmere\.txt:\d+:10: picture saltmere\.bsv is not a screen image/.test(fault)),
    faults.join('\n'));
  // A file chosen by mistake, too large to be a book, is refused before it is read.
  const large = join(places.output, 'book-test', 'large.txt');
  writeFileSync(large, Buffer.alloc(16 * 1024 * 1024 + 1, 'a'));
  await page.evaluate('document.getElementById("book-faults-close").click()');
  await page.setFiles('#book-files', [large]);
  assert.deepEqual(await until(() => faultsShown(page), 'the faults'),
    ['large.txt is too large for a book or a picture: 16777217 bytes, at most 16 MiB (16777216).']);
  assert.deepEqual((await page.settled()).cells, before.cells);
  assert.deepEqual(page.errors, [], 'the page threw');
});


// Chromium's driver drags files from the disk onto the page, as a person does from a file manager.
if (engine === 'chromium') test('the example book and its picture dropped on the page start at once', async () => {
  const page = await openViewer(browser);
  const data = { items: [], files: [kBookPath, kPicturePath], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await page.send('Input.dispatchDragEvent', { type, x: 100, y: 100, data });
  }
  await settledOn(page, onTitle, 'the example book\'s title');
  await walkExample(page);
  assert.deepEqual(page.errors, [], 'the page threw');
});

// A phone has no key help and cannot drop files: its own button among the touch keys opens the
// chooser, as a tap, with no text field focused (the phone's keyboard stays closed). Chromium's driver
// takes the chooser the page asks for and gives it the book and its picture; the book is then walked
// with taps on the page's keys as the built-in one is.
const kPhones = kProfiles.filter((profile) => profile.touch && profile.name.startsWith('phone'));
if (engine === 'chromium') for (const profile of kPhones) {
  test(`at ${profile.name} the touch keys' "Open a book" opens the chooser, and the book is walked with taps`, async () => {
    const page = await openViewerAs(browser, profile);
    await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const chooser = page.browser.waitForEvent('Page.fileChooserOpened',
      { sessionId: page.sessionId, what: 'the file chooser' });
    await tap(page, 'Open a book');
    const { backendNodeId, mode } = await chooser;
    assert.equal(mode, 'selectMultiple', 'the book and its pictures are chosen together');
    assert.equal(await page.evaluate(kKeyboardShown), false, 'the tap focused a text field');
    await page.send('DOM.setFileInputFiles', { backendNodeId, files: [kBookPath, kPicturePath] });
    await settledOn(page, onTitle, 'the example book\'s title');
    assert.equal(await page.evaluate('document.title'), kPageTitle);
    for (const name of ['Enter', 'Enter', '1', 'Enter', 'H', 'Enter']) {
      await tap(page, name);
      await page.settled();
    }
    const rows = screenText((await page.settled()).cells);
    assert.ok(rows.some((row) => /fog +bell +is +silent/.test(row)), rows.join('\n'));
    assert.equal(await page.evaluate(kKeyboardShown), false, 'a tap focused a text field');
    assert.deepEqual(page.errors, [], 'the page threw');
    await page.close();
  });
}

// The tab names the book shown: the built-in one's title at first, a book's from its title line once
// it opens (a byte-order mark, comments, blank lines, a tab and CR LF round it, letters beyond ASCII),
// until another book replaces it; a broken book changes nothing.
test('a book opened names the page\'s title, a broken one leaves it as it was', async () => {
  const page = await openViewer(browser);
  const title = () => page.evaluate('document.title');
  assert.equal(await title(), 'hintview: the hint viewer');
  const broken = await openByHook(page, 'title: Never Shown\nchapter: One\nend\n', {}, 'broken.txt');
  assert.ok(broken.length > 0, 'the broken book is refused');
  assert.equal(await title(), 'hintview: the hint viewer');
  const small = '\ufeff# a comment: title: not this\r\n\r\n  \r\ntitle:\tSe\u00f1or Pike, \u00a35\r\nchapter: One\r\n'
    + 'question: Where?\r\nhint: Here.\r\nend\r\n';
  assert.deepEqual(await openByHook(page, small, {}, 'small.txt'), []);
  await settledOn(page, (screen) => screenText(screen.cells).some((row) => row.includes('Pike')), 'the small book\'s title');
  assert.equal(await title(), 'Se\u00f1or Pike, \u00a35: hints (hintview)');
  await openExampleBook(page);
  assert.equal(await title(), kPageTitle);
  assert.deepEqual(page.errors, [], 'the page threw');
});

for (const script of readScripts(places.exampleScripts)) {
  test(`the script "${script.name}" gives the same screens on the page that opened the book and in memory`, async () => {
    const memory = memorySteps(script.name, { table: places.exampleScripts, pictures: dirname(kBookPath), book: kBookPath });
    const page = await openViewer(browser);
    await openExampleBook(page);
    const web = await pageSteps(page, script.keys);
    await page.close();
    assertSameSteps(assert, web, memory, script.keys);
    assert.deepEqual(page.errors, [], 'the page threw');
  });
}
