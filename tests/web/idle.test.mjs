// An idle page costs nothing: waiting at the menu for 3 s, and after the program's end, the page runs
// no script (no timer fires, no animation frame; in Chromium, whose trace shows it, no event listener
// and no script time in the metrics either) and holds no timer or animation frame pending.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './lib/engines.mjs';
import { assertIdle, countPendingTimers } from './lib/activity.mjs';
import { pageUrl } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function openCounted() {
  const page = await browser.newPage();
  await countPendingTimers(page);
  await page.open(pageUrl());
  await page.settled();
  return page;
}


test('waiting at the menu, the page runs nothing', async () => {
  const page = await openCounted();
  for (const key of ['Enter', 'Enter', 'Enter']) await page.pressAndSettle(key);
  const screen = await page.screen();
  assert.deepEqual([screen.waiting, screen.ended], [true, false], 'the program waits at the menu');
  await assertIdle(assert, page, 'while the program waits at the menu');
  // Still alive: the next key is taken at once.
  assert.equal((await page.pressAndSettle('3')).cursorColumn, 26);
});

test('after the program\'s end nothing is left running', async () => {
  const page = await openCounted();
  for (const key of ['Enter', 'Enter', 'Enter', 'X', 'Enter']) await page.pressAndSettle(key);
  assert.equal((await page.screen()).ended, true, 'X at the menu ends the program');
  await assertIdle(assert, page, 'after the end');
});

test('after the break key nothing is left running', async () => {
  const page = await openCounted();
  await page.pressAndSettle('Enter');
  assert.equal((await page.pressAndSettle('Ctrl+c')).ended, true, 'Ctrl+C ends the program');
  await assertIdle(assert, page, 'after the break');
});
