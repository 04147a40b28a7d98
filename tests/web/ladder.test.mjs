// A hint in steps in the page: the example book opened through the test hook, and a problem of three
// steps walked with real keys: each H shows the next step under its heading, the count stays across
// N, P and the menu, the last step comes again after the last; a problem of two steps counts its
// own. The live region a screen reader reads holds each step's rows once, as the screen does.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './lib/engines.mjs';
import { openExampleBook, rowLetters } from './lib/example_book.mjs';
import { openViewer } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Types `line` and Enter, a key at a time as a person does, and gives the screen it leads to.
async function enter(page, line) {
  for (const key of line) await page.pressAndSettle(key);
  return page.pressAndSettle('Enter');
}

// The rows below the last prompt that shows `typed`, down to the cursor's row.
function rowsBelowPrompt(screen, typed) {
  const rows = Array.from({ length: 25 }, (_, i) => rowLetters(screen.cells, i + 1));
  const prompt = rows.findLastIndex((row, index) => index < screen.cursorRow - 1 && row === `Your selection: ${typed}`);
  assert.ok(prompt >= 0, `no prompt with "${typed}":\n${rows.join('\n')}`);
  return rows.slice(prompt + 1, screen.cursorRow);
}

// The live region's rows a screen reader is given: those not hidden from it.
async function spokenRows(page) {
  return page.evaluate(`[...document.getElementById('screen-text').children]
    .filter((row) => row.getAttribute('aria-hidden') !== 'true').map((row) => row.textContent)`);
}

// A page with the example book opened through the hook, at its menu.
async function openExample() {
  const page = await openViewer(browser);
  await openExampleBook(page);
  await page.pressAndSettle('Enter');
  await page.pressAndSettle('Enter');
  return page;
}

const kCaves = 'The caves are pitch dark. How do I see where I am going?';
const kSteps = [
  ['Hint 1 of 3:', 'A lamp would blow out in the draught. What in the caves gives light of its own?'],
  ['Hint 2 of 3:', 'The glowing moss on the cave mouth gives light while it is kept wet.'],
  ['Hint 3 of 3:', 'Scrape some moss into the empty jar from the ferry and pour sea water over it.'],
];

// H on the problem on screen: its next step, then the problem again, heard as shown.
async function expectStep(page, [heading, text], question) {
  const screen = await enter(page, 'H');
  assert.deepEqual(rowsBelowPrompt(screen, 'H').slice(0, 6), ['', heading, text, '', '', 'Problem:']);
  assert.equal(rowsBelowPrompt(screen, 'H')[6], question);
  await page.drawn();
  const spoken = await spokenRows(page);
  for (const row of [heading, text]) {
    assert.equal(spoken.filter((line) => line === row).length, 1, `"${row}" given once:\n${spoken.join('\n')}`);
  }
}

test('a hint of three steps, one step a press, kept across N, P and the menu', async () => {
  const page = await openExample();
  await enter(page, '2');

  await expectStep(page, kSteps[0], kCaves);
  await expectStep(page, kSteps[1], kCaves);
  // Away to the next problem and back, and the third step is next.
  await enter(page, 'N');
  await enter(page, 'P');
  await expectStep(page, kSteps[2], kCaves);
  // Past the last, the last again: after the menu and back as well.
  await expectStep(page, kSteps[2], kCaves);
  await enter(page, 'C');
  await enter(page, '2');
  await expectStep(page, kSteps[2], kCaves);

  // The next problem's steps are its own.
  await enter(page, 'N');
  await expectStep(page, ['Hint 1 of 2:', 'The tide keeps to a timetable. Where in the village would it be written?'],
    'The tide comes in and drowns me in the second cave.');
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('a problem of one hint shows it under "Hint:", the same at every press', async () => {
  const page = await openExample();
  await enter(page, '1');
  const first = rowsBelowPrompt(await enter(page, 'H'), 'H');
  assert.equal(first[1], 'Hint:');
  assert.match(first[2], /^Señora +Ibáñez +will +not +sail/);
  assert.deepEqual(first.slice(first.indexOf('Problem:'), first.indexOf('Problem:') + 2),
    ['Problem:', 'The ferry won\'t leave the quay. How do I get the ferrywoman to sail?']);
  assert.deepEqual(rowsBelowPrompt(await enter(page, 'H'), 'H'), first);
  assert.deepEqual(page.errors, [], 'the page threw');
});
