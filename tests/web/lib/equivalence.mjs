// Both sides of the equivalence test: a script typed on the page, and the same script run by
// memory_screens (the viewer on the in-memory platform), step by step, and the first difference
// between two steps.
import { execFileSync } from 'node:child_process';
import { places, screenText } from './viewer_page.mjs';

// The steps of `script` in `table` on the in-memory platform, run from the folder `pictures`; on the
// book `book` (a path) in place of the built-in one when it is given.
export function memorySteps(script, { table = places.scripts, pictures = places.pictures, book } = {}) {
  const output = execFileSync(places.memoryScreens, [table, script, ...(book ? [book] : [])],
    { cwd: pictures, encoding: 'utf8', maxBuffer: 64 << 20 });
  return JSON.parse(output).steps;
}

// The hook's screen before the first key and after every key up to the program's end.
export async function pageSteps(page, keys) {
  const steps = [await page.screen()];
  for (const key of keys) {
    if (steps.at(-1).ended) break;
    steps.push(await page.pressAndSettle(key));
  }
  return steps;
}

const kCompared = ['cursorRow', 'cursorColumn', 'cursorVisible', 'ended', 'exitStatus'];

// The first difference between a page step and a memory step, in words; none when they agree.
export function difference(web, memory) {
  for (const field of kCompared) {
    if (web[field] !== memory[field]) return `${field}: page ${web[field]}, in memory ${memory[field]}`;
  }
  const cell = web.cells.findIndex((byte, i) => byte !== memory.cells[i]);
  if (cell < 0) return null;
  const at = Math.floor(cell / 2);
  return `row ${Math.floor(at / 80) + 1}, column ${at % 80 + 1}, ${cell % 2 ? 'attribute' : 'character'}: `
    + `page ${web.cells[cell]}, in memory ${memory.cells[cell]}\n`
    + `page:\n${screenText(web.cells).join('\n')}\nin memory:\n${screenText(memory.cells).join('\n')}`;
}

// Asserts, through `assert`, that both sides agree after every key and take the same keys.
export function assertSameSteps(assert, web, memory, keys) {
  for (let i = 0; i < Math.min(web.length, memory.length); ++i) {
    const what = difference(web[i], memory[i]);
    assert.equal(what, null, `after ${i === 0 ? 'no key' : `key ${i}, ${keys[i - 1]}`}: ${what}`);
  }
  assert.equal(web.length, memory.length, 'both sides take the same number of keys before the end');
  assert.equal(web.length, keys.length + 1, 'the script ends with the program or after it');
}
