// The browser's keys as the engine's automation types them, at the menu's prompt: each keystroke
// reaches the page with the key, code and modifiers the notation names (keys.mjs), the keys the
// program takes are kept from the browser, and the browser's own shortcuts are left to it, unseen by
// the program (its screen stays as it was).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { engine, launchBrowser } from './lib/engines.mjs';
import { parseKey } from './lib/keys.mjs';
import { openViewer } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Every keydown the page receives, first as it arrives (a capturing listener runs before the page's),
// then whether the page's own listener kept it from the browser. The recorder then keeps it from the
// browser itself, so that a zoom or a reload typed here changes nothing of the test's page.
const kRecorder = `(() => {
  const seen = window.__keysSeen = [];
  window.addEventListener('keydown', (event) => {
    if (['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) return;
    seen.push({ key: event.key, code: event.code, ctrl: event.ctrlKey, alt: event.altKey,
                shift: event.shiftKey, meta: event.metaKey });
  }, true);
  window.addEventListener('keydown', (event) => {
    if (['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) return;
    seen.at(-1).kept = event.defaultPrevented;
    event.preventDefault();
  });
})()`;

// The program's keys at the menu: characters, editing keys, function keys, Alt and Ctrl with letters.
const kProgramKeys = ['a', 'Z', '7', 'Space', '!', 'é', 'Backspace', 'Tab', 'Escape', 'ArrowLeft', 'Home', 'Delete',
  'F1', 'F12', 'Alt+x', 'Ctrl+a', 'Shift+Tab'];
// The browser's: zoom, reload, its tools, history, tabs.
const kBrowserKeys = ['Ctrl+-', 'Ctrl+0', 'Ctrl+=', 'Ctrl++', 'F5', 'Ctrl+r', 'Ctrl+R', 'Ctrl+I', 'Alt+ArrowLeft',
  'Ctrl+PageDown'];

// What an engine gives otherwise, as seen here. WebKitGTK names Shift+Tab's key "Unidentified" (its
// keyboard gives Shift+Tab a key of its own, the left tab); the page knows it by its code and keeps it
// from the browser, so that the focus stays on the screen.
const kEngineKeys = {
  webkit: { 'Shift+Tab': { key: 'Unidentified' } },
};

async function typed(page, token) {
  await page.evaluate('window.__keysSeen.length = 0');
  const before = await page.screen();
  const after = await page.pressAndSettle(token);
  const seen = await page.evaluate('window.__keysSeen');
  return { before, after, seen };
}

function expectedEvent(token, kept) {
  const { key, code, ctrl, alt, shift, meta } = parseKey(token);
  return { key, code, ctrl, alt, shift, meta, kept, ...kEngineKeys[engine]?.[token] };
}

// A key with no place on a US keyboard has no code: '' in Chromium and Firefox, "Unidentified" in
// WebKitGTK, as UI Events names it.
const placeless = (event) => ({ ...event, code: event.code === 'Unidentified' ? '' : event.code });

test('each key reaches the page as named, the program\'s are kept from the browser, the browser\'s left to it', async (t) => {
  const page = await openViewer(browser);
  for (const key of ['Enter', 'Enter', 'Enter']) await page.pressAndSettle(key);
  await page.evaluate(kRecorder);
  for (const [tokens, kept] of [[kProgramKeys, true], [kBrowserKeys, false]]) {
    for (const token of tokens) {
      await t.test(`${token} is ${kept ? 'the program\'s' : 'the browser\'s'}`, async () => {
        const { before, after, seen } = await typed(page, token);
        const expected = expectedEvent(token, kept);
        assert.deepEqual(seen.map(placeless), [expected], `the keydowns the page saw for ${token}`);
        if (!expected.kept) assert.deepEqual(after, before, `the program saw ${token}`);
      });
    }
  }
  // The program still takes keys after all of them.
  const before = await page.screen();
  const screen = await page.pressAndSettle('3');
  const at = ((before.cursorRow - 1) * 80 + before.cursorColumn - 1) * 2;
  assert.deepEqual([screen.cells[at], screen.cursorColumn], ['3'.charCodeAt(0), before.cursorColumn + 1],
    'the menu\'s prompt took the digit');
  assert.deepEqual(page.errors, [], 'the page threw');
});
