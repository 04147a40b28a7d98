// The page against the in-memory platform: every script of key_scripts.txt runs on the page (real
// keyboard events) and in memory_screens (the same C++ viewer on MemoryPlatform, the same keystrokes
// through the same browser key mapping), and after every key the two give the same screen memory,
// cursor and end.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './lib/engines.mjs';
import { readScripts } from './lib/keys.mjs';
import { assertSameSteps, memorySteps, pageSteps } from './lib/equivalence.mjs';
import { openViewer, places } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

for (const script of readScripts(places.scripts)) {
  test(`the script "${script.name}" gives the same screens on the page and in memory`, async () => {
    const memory = memorySteps(script.name);
    const page = await openViewer(browser);
    const web = await pageSteps(page, script.keys);
    await page.close();
    assertSameSteps(assert, web, memory, script.keys);
    assert.deepEqual(page.errors, [], 'the page threw');
  });
}
