// The page against the in-memory platform: every script of key_scripts.txt runs on the page (real
// keyboard events) and in memory_screens (the same C++ viewer on MemoryPlatform, the same keystrokes
// through the same browser key mapping), and after every key the two give the same screen memory,
// cursor and end.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Browser } from './lib/chromium.mjs';
import { readScripts } from './lib/keys.mjs';
import { openViewer, places, screenText } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

function memorySteps(script) {
  const output = execFileSync(places.memoryScreens, [places.scripts, script],
    { cwd: places.pictures, encoding: 'utf8', maxBuffer: 64 << 20 });
  return JSON.parse(output).steps;
}

const kCompared = ['cursorRow', 'cursorColumn', 'cursorVisible', 'ended', 'exitStatus'];

// The first difference between a page step and a memory step, in words; none when they agree.
function difference(web, memory) {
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

for (const script of readScripts(places.scripts)) {
  test(`the script "${script.name}" gives the same screens on the page and in memory`, async () => {
    const memory = memorySteps(script.name);
    const page = await openViewer(browser);
    const web = [await page.screen()];
    for (const key of script.keys) {
      if (web.at(-1).ended) break;
      web.push(await page.pressAndSettle(key));
    }
    await page.close();
    for (let i = 0; i < Math.min(web.length, memory.length); ++i) {
      const what = difference(web[i], memory[i]);
      assert.equal(what, null, `after ${i === 0 ? 'no key' : `key ${i}, ${script.keys[i - 1]}`}: ${what}`);
    }
    assert.equal(web.length, memory.length, 'both sides take the same number of keys before the end');
    assert.equal(web.length, script.keys.length + 1, 'the script ends with the program or after it');
    assert.deepEqual(page.errors, [], 'the page threw');
  });
}
