// A failure report as the program's end on the page: a page built with a second picture that is no
// screen image reports the failure as the in-memory platform does (same screens after every key, same
// end), keeps the report on screen, offers to start again and leaves nothing running.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser } from './lib/engines.mjs';
import { assertSameSteps, memorySteps, pageSteps } from './lib/equivalence.mjs';
import { assertIdle, countPendingTimers } from './lib/activity.mjs';
import { failureReport } from './lib/failure_report.mjs';
import { buildPageWithPictures, pageUrl, places, screenText } from './lib/viewer_page.mjs';

const kKeys = ['Enter', 'Enter', 'Enter'];

let browser;
let built;
before(async () => {
  built = buildPageWithPictures('broken', {
    'brisel.bsv': readFileSync(join(places.pictures, 'brisel.bsv')),
    'velmard.bsv': Buffer.from('no picture\n'),
  });
  browser = await launchBrowser();
});
after(async () => { await browser?.close(); });

test('a picture that is no screen image ends the program with the same report on the page and in memory', async () => {
  const table = join(places.output, 'broken-pictures.txt');
  writeFileSync(table, `script broken-picture\n  ${kKeys.join(' ')}\n`);
  const memory = memorySteps('broken-picture', { table, pictures: built.pictures });
  const page = await browser.newPage();
  await countPendingTimers(page);
  await page.open(pageUrl(built.page));
  await page.settled();
  const web = await pageSteps(page, kKeys);
  const end = web.at(-1);
  assert.equal(end.ended, true, 'the report ends the program');
  assert.equal(failureReport(screenText(end.cells))?.code, 54, screenText(end.cells).join('\n'));
  assertSameSteps(assert, web, memory, kKeys.slice(0, web.length - 1));
  const offered = await page.evaluate(`[...document.querySelectorAll('button, a, [role=button]')]
    .some((e) => e.checkVisibility() && /again/i.test(e.textContent))`);
  assert.equal(offered, true, 'a visible control offers to start again');
  await assertIdle(assert, page, 'after the report');
  assert.deepEqual(page.errors, [], 'the page threw');
});
