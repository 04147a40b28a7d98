// The page on a touch device: keys of its own beside or below the screen, never over it, each a button
// named by its key, a tap typing it as its keydown would without bringing up the phone's keyboard; the
// whole walk done with taps; in portrait a line suggests turning the phone, once, off the screen. On a
// desktop none of it shows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './lib/chromium.mjs';
import { pageUrl, pictureCells, screenText } from './lib/viewer_page.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const kKeyNames = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'H', 'N', 'P', 'C', 'X', 'Enter', 'Backspace',
  'Esc', 'Ctrl+C', 'Keyboard'];

async function openPhone(width, height, scale = 3) {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.open(pageUrl());
  await page.settled();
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

async function tapButton(page, name) {
  const { boxes } = await buttons(page);
  const box = boxes.find((b) => b.name === name);
  assert.ok(box, `a visible button "${name}"`);
  const point = { x: (box.left + box.right) / 2, y: (box.top + box.bottom) / 2 };
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  return page.settled();
}

for (const [width, height] of [[390, 844], [844, 390], [820, 1180]]) {
  test(`${width}x${height}: a button for each key, named by it, inside the window and off the screen`, async () => {
    const page = await openPhone(width, height, width === 820 ? 2 : 3);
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

test('the whole walk with taps alone, and the phone\'s keyboard stays closed', async () => {
  const page = await openPhone(390, 844);
  assert.deepEqual((await tapButton(page, 'Enter')).cells, pictureCells('brisel.bsv'), 'a tap ends the title');
  assert.deepEqual((await tapButton(page, 'Enter')).cells, pictureCells('velmard.bsv'), 'and the first picture');
  const menu = await tapButton(page, 'Esc');
  assert.ok(screenText(menu.cells).includes('Please enter selection:'), 'the menu');
  await tapButton(page, '3');
  await tapButton(page, '1');
  let screen = await tapButton(page, 'Backspace');
  assert.match(screenText(screen.cells)[screen.cursorRow - 1], /selection: 3$/, 'Backspace takes back the 1');
  screen = await tapButton(page, 'Enter');
  assert.ok(screenText(screen.cells).some((row) => row.includes('Your selection:')), 'a chapter');
  for (const key of ['H', 'Enter', 'N', 'Enter', 'P', 'Enter', 'C', 'Enter', 'X']) screen = await tapButton(page, key);
  const focused = await page.evaluate('document.activeElement.tagName');
  assert.notEqual(focused, 'TEXTAREA', 'no tap gave the text field the focus');
  screen = await tapButton(page, 'Enter');
  assert.equal(screen.ended, true, 'X ends the program');
  const title = await tapButton(page, 'Start again');
  assert.equal(title.ended, false, 'a tap starts it again');
  assert.ok(screenText(title.cells).some((row) => row.includes('Quorvel Service')), 'at its title');
  assert.equal((await tapButton(page, 'Ctrl+C')).ended, true, 'the break key ends it');
  assert.deepEqual(page.errors, []);
});

test('in portrait a line suggests turning the phone, off the screen and only until it was turned', async () => {
  const page = await openPhone(390, 844);
  const line = () => page.evaluate(`(() => {
    const line = [...document.querySelectorAll('p')].find((p) => p.checkVisibility() && /sideways/.test(p.textContent));
    if (!line) return null;
    const r = line.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  })()`);
  const shown = await line();
  assert.ok(shown, 'the line shows in portrait');
  assert.ok(!overlaps(shown, await screenBoxOf(page)) && shown.bottom <= 844, `off the screen: ${JSON.stringify(shown)}`);
  for (const [width, height, expected] of [[844, 390, false], [390, 844, false]]) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3, mobile: true });
    await page.drawn();
    assert.equal((await line()) !== null, expected, `${width}x${height}`);
  }
});

test('a desktop shows no keys of the page', async () => {
  const page = await browser.newPage();
  await page.open(pageUrl());
  await page.settled();
  const { boxes } = await buttons(page);
  assert.deepEqual(boxes.map((box) => box.name), []);
});
