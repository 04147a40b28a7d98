// The screen's text taken away and read out: text selected with the mouse is copied by Ctrl+C as the
// cells show it (code page 437 glyphs as their characters, a line a row, trailing blanks dropped), onto
// the clipboard itself, read back as a paste reads it; Ctrl+C without a selection stays the break key;
// typing clears the selection. In every engine (HINTVIEW_ENGINE); in Chromium besides, a screen reader
// is given each screen's text once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { engine, launchBrowser } from './lib/engines.mjs';
import { openViewer, places, screenBox } from './lib/viewer_page.mjs';

let browser;
let glyphs;
before(async () => {
  browser = await launchBrowser();
  glyphs = JSON.parse(execFileSync(places.memoryScreens, ['--glyphs'], { encoding: 'utf8' }));
});
after(async () => { await browser?.close(); });

// The text of cells `first` to `last` (0 to 1,999) as the screen shows them.
function cellsText(cells, first, last) {
  const lines = [];
  for (let row = Math.floor(first / 80); row <= Math.floor(last / 80); ++row) {
    let line = '';
    for (let cell = Math.max(first, row * 80); cell <= Math.min(last, row * 80 + 79); ++cell) {
      const code = glyphs[cells[2 * cell]];
      line += code === 0 || code === 0xa0 ? ' ' : String.fromCodePoint(code);
    }
    lines.push(line.trimEnd());
  }
  return lines.join('\n');
}

// Drags the mouse from the left of cell `first` to the right of cell `last`, as a player selects them.
async function drag(page, first, last) {
  const box = await screenBox(page);
  const at = (cell, across) => ({ x: box.left + (cell % 80 + across) * box.width / 80,
    y: box.top + (Math.floor(cell / 80) + 0.5) * box.height / 25 });
  await page.drag(at(first, 0.2), at(last, 0.8));
}

// What the next copy puts on the clipboard, seen by a listener after the page's own.
function watchCopies(page) {
  return page.evaluate(`(() => {
    window.copies = [];
    window.addEventListener('copy', (event) => window.copies.push(event.clipboardData.getData('text/plain')));
  })()`);
}

const kCases = [
  // name, screen reached by these keys, first and last cell selected (dragged from, to)
  ['the title, with its frame of box drawing', [], 0, 80 * 6 + 79],
  ['part of a row of the menu', ['Enter', 'Enter', 'Enter'], 80 * 3 + 4, 80 * 3 + 20],
  ['rows of the menu, ending before the row\'s end', ['Enter', 'Enter', 'Enter'], 80 * 2, 80 * 8 + 10],
  ['the picture\'s blocks and shades', ['Enter'], 80 * 10, 80 * 14 + 79],
];

// Runs `body` (an async function's body) in the page within a keystroke of the user's, and gives what
// it returns: a page may touch the clipboard only while its user acts (WebKitGTK holds to that for
// writing as well as reading). F9, the keystroke, is kept from the page and from the browser.
const kKeystrokeJobs = `(() => {
  if (window.__keystrokeJob !== undefined) return;
  window.__keystrokeJob = null;
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'F9') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const job = window.__keystrokeJob;
    window.__keystrokeJob = null;
    if (job) window.__keystrokeDone = job().then((value) => ({ value }), (error) => ({ error: String(error) }));
  }, true);
})()`;

async function inKeystroke(page, body) {
  await page.evaluate(kKeystrokeJobs);
  await page.evaluate(`(window.__keystrokeJob = async () => { ${body} }, window.__keystrokeDone = null)`);
  await page.press('F9');
  const { value, error } = await page.evaluate('window.__keystrokeDone');
  if (error !== undefined) throw new Error(`${body}: ${error}`);
  return value;
}

// The clipboard's text once it is no longer `before` (or, after a generous guard, as it is): what the
// browser put there, read as a paste reads it.
async function clipboardAfter(page, before) {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const text = await inKeystroke(page, 'return navigator.clipboard.readText();');
    if (text !== before || Date.now() > deadline) return text;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

for (const [name, keys, first, last] of kCases) {
  test(`selected with the mouse and copied by Ctrl+C: ${name}`, async () => {
    await browser.allowClipboard();
    const page = await openViewer(browser);
    try {
      for (const key of keys) await page.pressAndSettle(key);
      const before = 'not copied yet';
      await inKeystroke(page, `await navigator.clipboard.writeText(${JSON.stringify(before)});`);
      await watchCopies(page);
      await drag(page, first, last);
      await page.press('Ctrl+c');
      const screen = await page.screen();
      assert.equal(screen.ended, false, 'Ctrl+C with a selection does not break off');
      const expected = cellsText(screen.cells, first, last);
      const copies = await page.evaluate('window.copies');
      assert.deepEqual(copies, [expected], 'the copy event carries the cells\' text');
      // The browser's own copy of the selection (the hidden layer's letters) would stand in its place
      // unless the page keeps it from the browser.
      assert.equal(await clipboardAfter(page, before), expected, 'the clipboard holds the cells\' text');
    } finally {
      await page.close();
    }
  });
}

test('typing clears the selection; Ctrl+C without one is the break key', async () => {
  const page = await openViewer(browser);
  try {
    for (const key of ['Enter', 'Enter', 'Enter']) await page.pressAndSettle(key);
    await drag(page, 80 * 3, 80 * 4 + 10);
    const selected = () => page.evaluate('document.getSelection().toString().length > 0');
    assert.equal(await selected(), true, 'the drag selected text');
    await page.pressAndSettle('3');
    assert.equal(await selected(), false, 'a typed key clears it');
    assert.equal((await page.pressAndSettle('Ctrl+c')).ended, true, 'Ctrl+C then breaks off');
  } finally {
    await page.close();
  }
});

// The texts of the accessibility tree that a screen reader is given (ignored nodes left out).
async function spokenTexts(page) {
  await page.send('Accessibility.enable');
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  return nodes.filter((node) => !node.ignored && node.role?.value === 'StaticText').map((node) => node.name?.value ?? '');
}

if (engine === 'chromium') test('a screen reader is given each screen\'s text once, the last screen included', async () => {
  const page = await openViewer(browser);
  for (const [step, keys] of [['the menu', ['Enter', 'Enter', 'Enter']], ['the end', ['X', 'Enter']]]) {
    for (const key of keys) await page.pressAndSettle(key);
    await page.drawn();
    const screen = await page.screen();
    const texts = await spokenTexts(page);
    const rows = [];
    for (let row = 0; row < 25; ++row) {
      const text = cellsText(screen.cells, row * 80, row * 80 + 79);
      if (/[A-Za-z]{3}/.test(text)) rows.push(text);
    }
    assert.ok(rows.length > 0, `${step}: rows of text`);
    for (const row of rows) {
      assert.equal(texts.filter((text) => text.includes(row.trim())).length, 1, `${step}: "${row.trim()}" given once`);
    }
  }
});
