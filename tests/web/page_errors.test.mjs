// What the other tests' "the page threw" checks rest on, in each engine: an error the page's own
// scripts throw is seen in page.errors, whether it is thrown in a timer, is a promise nobody
// handles, or comes while the page loads (from a script run before the page's own).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { engine, launchBrowser } from './lib/engines.mjs';
import { openViewer, pageUrl } from './lib/viewer_page.mjs';

// WebKitGTK gives an error thrown by a file:// page's script as "Script error." alone (a promise's
// rejection keeps its words).
const kWordsOf = (words) => (engine === 'webkit' ? /^Script error\.$/ : new RegExp(words));

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// A script element runs in the page's own world, as the page's scripts do, whatever world the
// automation evaluates its expressions in.
const kThrowing = `(() => {
  const script = document.createElement('script');
  script.textContent = "setTimeout(() => { throw new Error('thrown in a timer'); });"
    + "Promise.reject(new Error('rejected unhandled'));";
  document.head.append(script);
})()`;

test('errors the page throws once loaded are seen', async () => {
  const page = await openViewer(browser);
  assert.deepEqual(page.errors, [], 'the page threw on its own');
  await page.evaluate(kThrowing);
  await page.drawn();
  await page.screen();
  assert.equal(page.errors.length, 2, `both errors are seen: ${JSON.stringify(page.errors)}`);
  // In the order the engine reports them: the rejection may come first.
  const rejection = page.errors.findIndex((error) => /rejected unhandled/.test(error));
  assert.ok(rejection >= 0, `the rejection is seen: ${JSON.stringify(page.errors)}`);
  assert.match(page.errors[1 - rejection], kWordsOf('thrown in a timer'));
  await page.close();
});

test('an error while the page loads is seen', async () => {
  const page = await browser.newPage();
  await page.addPreload("throw new Error('thrown while loading');");
  await page.open(pageUrl());
  await page.settled();
  assert.equal(page.errors.length, 1, `the error is seen: ${JSON.stringify(page.errors)}`);
  assert.match(page.errors[0], kWordsOf('thrown while loading'));
  await page.close();
});
