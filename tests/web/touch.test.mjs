// The page on a touch device: keys of its own beside or below the screen, never over it, each a button
// named by its key, and one that opens a book; in portrait a line suggests turning the phone, once, off the screen. On a desktop
// none of it shows. The walk with taps alone, and that no tap brings up the phone's keyboard, are in
// taps.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './lib/chromium.mjs';
import { openViewer } from './lib/viewer_page.mjs';
import { emulate, openViewerAs, profileNamed } from './lib/profiles.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const kKeyNames = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'H', 'N', 'P', 'C', 'X', 'Enter', 'Backspace',
  'Esc', 'Ctrl+C', 'Keyboard', 'Open a book'];

// A fresh tab at the profile named `name` with the page open and drawn.
async function openPhone(name) {
  const page = await openViewerAs(browser, profileNamed(name));
  await page.drawn();
  return page;
}

// The visible buttons: their accessible names (from the accessibility tree) and their boxes.
async function buttons(page) {
  await page.send('Accessibility.enable');
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const names = nodes.filter((node) => !node.ignored && node.role?.value === 'button').map((node) => node.name?.value);
  const boxes = await page.evaluate(`[...document.querySelectorAll('button')].filter((b) => b.checkVisibility())
    .map((b) => { const r = b.getBoundingClientRect(); return { name: b.getAttribute('aria-label') ?? b.textContent,
      left: r.left, top: r.top, right: r.right, bottom: r.bottom }; })`);
  return { names, boxes };
}

function screenBoxOf(page) {
  return page.evaluate(`(() => { const r = document.getElementById('cells').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; })()`);
}

function overlaps(a, b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }

for (const name of ['phone 390x844 at 3', 'phone 844x390 at 3', 'tablet 820x1180 at 2']) {
  test(`${name}: a button for each key, named by it, inside the window and off the screen`, async () => {
    const { width, height } = profileNamed(name);
    const page = await openPhone(name);
    const { names, boxes } = await buttons(page);
    assert.deepEqual(names.filter((name) => kKeyNames.includes(name)).sort(), [...kKeyNames].sort());
    const screen = await screenBoxOf(page);
    for (const box of boxes) {
      assert.ok(!overlaps(box, screen), `"${box.name}" lies over the screen: ${JSON.stringify([box, screen])}`);
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
        `"${box.name}" inside the window: ${JSON.stringify(box)}`);
    }
    await page.close();
  });
}

test('in portrait a line suggests turning the phone, off the screen and only until it was turned', async () => {
  const page = await openPhone('phone 390x844 at 3');
  const line = () => page.evaluate(`(() => {
    const line = [...document.querySelectorAll('p')].find((p) => p.checkVisibility() && /sideways/.test(p.textContent));
    if (!line) return null;
    const r = line.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  })()`);
  const shown = await line();
  assert.ok(shown, 'the line shows in portrait');
  assert.ok(!overlaps(shown, await screenBoxOf(page)) && shown.bottom <= 844, `off the screen: ${JSON.stringify(shown)}`);
  for (const [name, expected] of [['phone 844x390 at 3', false], ['phone 390x844 at 3', false]]) {
    await emulate(page, profileNamed(name));
    await page.drawn();
    assert.equal((await line()) !== null, expected, name);
  }
});

test('a desktop shows no keys of the page', async () => {
  const page = await openViewer(browser);
  const { boxes } = await buttons(page);
  // The book's chooser, in the key help's line, is its one button.
  assert.deepEqual(boxes.map((box) => box.name), ['Open a book…']);
});
