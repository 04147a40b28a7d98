// The whole walk through the viewer on the page loaded from file:// (title, the two pictures, the menu,
// a chapter, H, N, P, C, X), typed as real keyboard events, with the screen memory read through the
// page's hook after every key; and the same start in a browser that compiles the program aside.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './lib/engines.mjs';
import { openViewer, pageUrl, pictureCells, screenText } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// The last row reading `line` exactly, counted from 1; 0 when none does.
function lastRow(text, line) { return text.lastIndexOf(line) + 1; }

function assertPrompt(screen, prompt) {
  const text = screenText(screen.cells);
  const row = lastRow(text, prompt);
  assert.ok(row > 0, `no row reads "${prompt}":\n${text.join('\n')}`);
  assert.deepEqual([screen.cursorRow, screen.cursorColumn, screen.cursorVisible],
    [row, prompt.length + 2, true], 'the cursor waits after the prompt');
}

// The rows below the last row reading `line`, up to the next blank row.
function rowsAfter(screen, line) {
  const text = screenText(screen.cells);
  const row = lastRow(text, line);
  assert.ok(row > 0, `no row reads "${line}":\n${text.join('\n')}`);
  const end = text.indexOf('', row);
  return text.slice(row, end < 0 ? undefined : end);
}

const kMenuPrompt = 'Please enter selection:';
const kMenuHeading = 'This is the Embers over Velmard hint section.';

const kChapters = ['One', 'Two', 'Three', 'Four', 'Five', 'Six', 'Seven', 'Eight', 'Nine'];

// The menu as its last heading shows it: the chapters and the prompt below.
function assertMenu(screen) {
  const text = screenText(screen.cells);
  const row = lastRow(text, kMenuHeading);
  assert.ok(row > 0, `no menu:\n${text.join('\n')}`);
  assert.deepEqual(text.slice(row, row + 14), ['Please select the area in which you are having trouble.', '',
    ...kChapters.map((name, i) => `   ${i + 1} ... Chapter ${name}`), '   X ... eXit', '', kMenuPrompt]);
  assertPrompt(screen, kMenuPrompt);
}
const kChapterPrompt = 'Your selection:';
const kFirstProblem = 'Every path in the Thornwood leads me back to the same clearing. Help!';
const kSecondProblem = "How do I find Mother Yarrow's hut? It isn't where Odo said it was.";

const kWalk = [
  { name: 'the title screen', keys: [], check(screen) {
    const text = screenText(screen.cells);
    assert.ok(text.some((row) => row.includes('Quorvel Service for Embers over Velmard')), text.join('\n'));
    assert.equal(screen.cursorVisible, false);
  } },
  { name: 'the first picture', keys: ['Enter'], check(screen) {
    assert.deepEqual(screen.cells, pictureCells('brisel.bsv'));
  } },
  { name: 'the second picture', keys: ['x'], check(screen) {
    assert.deepEqual(screen.cells, pictureCells('velmard.bsv'));
  } },
  { name: 'the menu', keys: ['Space'], check(screen) {
    assertMenu(screen);
  } },
  { name: 'a chapter', keys: ['3', 'Enter'], check(screen) {
    assert.deepEqual(rowsAfter(screen, 'Problem:'), [kFirstProblem]);
    assertPrompt(screen, kChapterPrompt);
  } },
  { name: 'its hint (H)', keys: ['H', 'Enter'], check(screen) {
    assert.match(rowsAfter(screen, 'Hint:')[0], /^The {2}wood is {2}not random;/);
    assertPrompt(screen, kChapterPrompt);
  } },
  { name: 'the next problem (N)', keys: ['n', 'Enter'], check(screen) {
    assert.deepEqual(rowsAfter(screen, 'Problem:'), [kSecondProblem]);
    assertPrompt(screen, kChapterPrompt);
  } },
  { name: 'the previous problem (P)', keys: ['P', 'Enter'], check(screen) {
    assert.deepEqual(rowsAfter(screen, 'Problem:'), [kFirstProblem]);
    assertPrompt(screen, kChapterPrompt);
  } },
  { name: 'back to the menu (C)', keys: ['C', 'Enter'], check(screen) {
    assertMenu(screen);
  } },
  { name: 'the end (X)', keys: ['X', 'Enter'], check(screen) {
    assert.equal(screen.ended, true);
    assert.equal(screen.exitStatus, 0);
    assert.equal(screen.waiting, false);
  } },
];

test('the whole walk, read through the hook after every key', async (t) => {
  const page = await openViewer(browser);
  for (const step of kWalk) {
    await t.test(step.name, async () => {
      let screen = await page.screen();
      for (const key of step.keys) {
        assert.equal(screen.ended, false, `the program ended before ${key}`);
        screen = await page.pressAndSettle(key);
        assert.ok(screen.waiting || screen.ended, `settled after ${key} but neither waiting nor ended`);
        assert.equal(screen.cells.length, 4000);
      }
      step.check(screen);
    });
  }
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('"start again" after the end runs the program afresh from its title screen', async () => {
  const page = await openViewer(browser);
  const title = await page.screen();
  for (const key of ['Enter', 'Enter', 'Enter', 'X', 'Enter']) await page.pressAndSettle(key);
  assert.equal((await page.screen()).ended, true);
  await page.evaluate('window.hintview.restart()');
  const again = await page.settled();
  assert.deepEqual([again.ended, again.exitStatus, again.cells], [false, null, title.cells]);
  assert.deepEqual((await page.pressAndSettle('Enter')).cells, pictureCells('brisel.bsv'));
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('a browser that will not compile the program at once on the page\'s thread runs it all the same', async () => {
  const title = await (await openViewer(browser)).screen();
  const page = await browser.newPage();
  await page.addPreload(`WebAssembly.Module = function () {
    throw new RangeError('too large to compile at once here'); };`);
  await page.open(pageUrl());
  assert.deepEqual((await page.settled()).cells, title.cells);
  assert.deepEqual((await page.pressAndSettle('Enter')).cells, pictureCells('brisel.bsv'));
  assert.deepEqual(page.errors, [], 'the page threw');
});
