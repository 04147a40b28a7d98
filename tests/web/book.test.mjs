// A book opened in the page: the example book through the test hook and through the real "Open a
// book…" file input, walked with real keys (its picture, its menu, a hint with letters beyond ASCII);
// a book opened in the middle of a run starts afresh; a broken book lists its faults with line and
// column and leaves the run as it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser } from './lib/engines.mjs';
import { kGuardMs } from './lib/processes.mjs';
import { openViewer, pictureCells, places, screenText } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const kBookPath = join(places.examples, 'saltmere.txt');
const kPicturePath = join(places.examples, 'saltmere.bsv');
const kTitle = 'Saltmere: The Drowned Bell';

// The example book's letters beyond ASCII, as code page 437 holds them.
const kLetters = { 0x81: 'ü', 0x82: 'é', 0xa0: 'á', 0xa4: 'ñ', 0x9c: '£', 0xab: '½' };
function rowLetters(cells, row) {
  let text = '';
  for (let column = 0; column < 80; ++column) {
    const byte = cells[((row - 1) * 80 + column) * 2];
    text += kLetters[byte] ?? (byte >= 0x20 && byte < 0x7f ? String.fromCharCode(byte) : '?');
  }
  return text.trimEnd();
}

function assertRow(screen, wanted) {
  const text = screenText(screen.cells);
  assert.ok(text.some((row) => row.includes(wanted)), `no row holds "${wanted}":\n${text.join('\n')}`);
}

// What `look` gives once it gives something other than null: a chosen file is read by the page in its
// own time.
async function until(look, what) {
  const deadline = Date.now() + kGuardMs;
  for (;;) {
    const seen = await look();
    if (seen !== null) return seen;
    if (Date.now() > deadline) throw new Error(`the page never showed ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function settledOn(page, accepts, what) {
  return until(async () => {
    const screen = await page.settled();
    return accepts(screen) ? screen : null;
  }, what);
}

const onTitle = (screen) => screenText(screen.cells).some((row) => row.includes(`Service for ${kTitle}`));

// The example book from its title screen: its picture, its menu, the first hint with its letters.
async function walkExample(page) {
  assertRow(await page.screen(), `Service for ${kTitle}`);
  assert.deepEqual((await page.pressAndSettle('Enter')).cells, [...readFileSync(kPicturePath).subarray(7, 4007)]);
  const menu = await page.pressAndSettle('Enter');
  assertRow(menu, `This is the ${kTitle} hint section.`);
  for (const [i, name] of ['The Harbour', 'The Salt Caves', 'The Lighthouse', 'The Bell Below'].entries()) {
    assertRow(menu, `   ${i + 1} ... ${name}`);
  }
  await page.pressAndSettle('1');
  assertRow(await page.pressAndSettle('Enter'), 'The ferry won\'t leave the quay.');
  await page.pressAndSettle('H');
  const hint = await page.pressAndSettle('Enter');
  const rows = Array.from({ length: 25 }, (_, i) => rowLetters(hint.cells, i + 1));
  assert.ok(rows.some((row) => /^Señora +Ibáñez +will/.test(row)), `no hint with its letters:\n${rows.join('\n')}`);
}

async function openByHook(page, source, pictures, name) {
  const list = JSON.stringify(Object.fromEntries(Object.entries(pictures).map(([key, bytes]) => [key, [...bytes]])));
  return page.evaluate(`window.hintview.openBook(${JSON.stringify(source)}, ${list}, ${JSON.stringify(name)})`);
}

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

test('the file input refuses a choice of pictures alone, and a picture that is no screen image', async () => {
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
  assert.deepEqual((await page.settled()).cells, before.cells);
  assert.deepEqual(page.errors, [], 'the page threw');
});

