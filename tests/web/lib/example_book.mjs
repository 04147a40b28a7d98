// The example book (examples/saltmere.txt, with its picture saltmere.bsv beside it in the build) as the
// web tests walk it in a page: its title screen, its picture, its menu, a hint with its letters beyond
// ASCII.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { kGuardMs } from './processes.mjs';
import { places, screenText } from './viewer_page.mjs';

export const kBookPath = join(places.examples, 'saltmere.txt');
export const kPicturePath = join(places.examples, 'saltmere.bsv');
export const kTitle = 'Saltmere: The Drowned Bell';

// The example book's letters beyond ASCII, as code page 437 holds them.
const kLetters = { 0x81: 'ü', 0x82: 'é', 0xa0: 'á', 0xa4: 'ñ', 0x9c: '£', 0xab: '½' };
export function rowLetters(cells, row) {
  let text = '';
  for (let column = 0; column < 80; ++column) {
    const byte = cells[((row - 1) * 80 + column) * 2];
    text += kLetters[byte] ?? (byte >= 0x20 && byte < 0x7f ? String.fromCharCode(byte) : '?');
  }
  return text.trimEnd();
}

export function assertRow(screen, wanted) {
  const text = screenText(screen.cells);
  assert.ok(text.some((row) => row.includes(wanted)), `no row holds "${wanted}":\n${text.join('\n')}`);
}

// What `look` gives once it gives something other than null: a chosen file is read by the page in its
// own time.
export async function until(look, what) {
  const deadline = Date.now() + kGuardMs;
  for (;;) {
    const seen = await look();
    if (seen !== null) return seen;
    if (Date.now() > deadline) throw new Error(`the page never showed ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export async function settledOn(page, accepts, what) {
  return until(async () => {
    const screen = await page.settled();
    return accepts(screen) ? screen : null;
  }, what);
}

export const onTitle = (screen) => screenText(screen.cells).some((row) => row.includes(`Service for ${kTitle}`));

// The example book from its title screen: its picture, its menu, the first hint with its letters.
export async function walkExample(page) {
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


// Opens a book through the test hook: `pictures` maps names to bytes. The faults the page lists.
export async function openByHook(page, source, pictures, name) {
  const list = JSON.stringify(Object.fromEntries(Object.entries(pictures).map(([key, bytes]) => [key, [...bytes]])));
  return page.evaluate(`window.hintview.openBook(${JSON.stringify(source)}, ${list}, ${JSON.stringify(name)})`);
}

// Opens the example book in `page` through the test hook, and returns once its title screen is shown.
export async function openExampleBook(page) {
  const faults = await openByHook(page, readFileSync(kBookPath, 'utf8'), { 'saltmere.bsv': readFileSync(kPicturePath) },
    'saltmere.txt');
  assert.deepEqual(faults, [], 'the example book opens');
  return settledOn(page, onTitle, 'the example book\'s title');
}
