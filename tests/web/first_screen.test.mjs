// The page before its program runs: it draws the program's first screen as soon as it is read, on a
// canvas of its own that the screen's canvas replaces with the same pixels, the program then starts
// from that same screen without a pixel of the canvas changing, and keys typed before the program
// runs reach it once it does, none lost and none twice.
//
// The program is held back by a preload that keeps the page's WebAssembly from being compiled until
// the test lets it go, so that "before the program runs" lasts as long as the test needs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './lib/chromium.mjs';
import { openViewer, pageUrl, screenBox, screenText } from './lib/viewer_page.mjs';
import { emulate, profileNamed } from './lib/profiles.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const kHoldProgram = `(() => {
  const instantiate = WebAssembly.instantiate;
  let letGo;
  const released = new Promise((resolve) => { letGo = resolve; });
  window.__letProgramGo = () => letGo();
  WebAssembly.instantiate = (...args) => released.then(() => instantiate.apply(WebAssembly, args));
})();`;

// A tab with the page open and its first screen shown, its program held back.
async function openHeld() {
  const page = await browser.newPage();
  await page.addPreload(kHoldProgram);
  await page.open(pageUrl());
  await page.drawn();
  return page;
}

// The page's first screen as the build wrote it, its cells read out of their base64.
const firstScreen = (page) => page.evaluate(`(() => {
  const first = JSON.parse(document.getElementById('first-screen').textContent);
  return { ...first, cells: Array.from(atob(first.cells), (c) => c.charCodeAt(0)) };
})()`);

async function canvasPixels(page) {
  const box = await screenBox(page);
  return page.screenshot({ x: box.left, y: box.top, width: box.width, height: box.height, scale: 1 });
}

test('before the program runs the page shows the program\'s first screen, and the program takes over without a pixel changing', async () => {
  const page = await openHeld();
  const first = await firstScreen(page);
  const held = await page.screen();
  assert.equal(held.waiting, false, 'the program is held back');
  const shownCells = (await page.display()).rows.flat();
  const before = await canvasPixels(page);

  await page.evaluate('window.__letProgramGo()');
  const title = await page.settled();
  assert.deepEqual(first.cells, title.cells, 'the first screen of the page is the one the program waits on');
  assert.deepEqual([first.cursorRow, first.cursorColumn, first.cursorVisible],
    [title.cursorRow, title.cursorColumn, title.cursorVisible]);
  assert.deepEqual((await page.display()).rows.flat(), shownCells, 'the display drew the same cells before');
  await page.drawn();
  assert.ok((await canvasPixels(page)).equals(before), 'the canvas shows the same pixels once the program runs');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// As the page takes the first screen's own canvas away, its pixels against the screen's canvas's
// under it: how many bytes differ, and how many of its pixels are not black.
const kWatchFirstCanvas = `(() => {
  new MutationObserver((records, observer) => {
    for (const node of records.flatMap((record) => [...record.removedNodes])) {
      if (node.id !== 'first-cells') continue;
      observer.disconnect();
      const [width, height] = [node.width, node.height];
      const first = node.getContext('2d').getImageData(0, 0, width, height).data;
      const screen = document.getElementById('cells').getContext('2d').getImageData(0, 0, width, height).data;
      let differing = 0, lit = 0;
      for (let i = 0; i < first.length; ++i) {
        if (first[i] !== screen[i]) ++differing;
        if (i % 4 === 0 && (first[i] | first[i + 1] | first[i + 2]) !== 0) ++lit;
      }
      window.__firstCanvas = { width, height, differing, lit };
    }
  }).observe(document, { subtree: true, childList: true });
})();`;

for (const name of ['desktop 1280x800 at 1', 'phone 412x915 at 2.625', 'phone 390x844 at 3']) {
  test(`the first screen's own canvas and the screen's canvas that replaces it show the same pixels (${name})`, async () => {
    const page = await browser.newPage();
    await emulate(page, profileNamed(name));
    await page.addPreload(kWatchFirstCanvas);
    await page.open(pageUrl());
    await page.settled();
    const seen = await page.evaluate('window.__firstCanvas');
    assert.ok(seen, 'the first screen had a canvas of its own, taken away once shown');
    const screen = await page.evaluate(`(() => { const c = document.getElementById('cells'); return [c.width, c.height]; })()`);
    assert.ok(seen.width <= screen[0] && seen.height <= screen[1], 'no larger than the screen');
    assert.ok(seen.lit > 0, 'the first screen\'s canvas shows the title');
    assert.equal(seen.differing, 0, `${seen.differing} bytes of ${seen.width}x${seen.height} pixels differ`);
    assert.equal(await page.evaluate(`document.getElementById('first-cells')`), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('keys typed before the program runs reach it once it runs, in order, none twice', async () => {
  // What two Enters typed one right after the other do on a running page.
  const reference = await openViewer(browser);
  await reference.press('Enter');
  await reference.press('Enter');
  await reference.settled();
  const expected = await reference.pressAndSettle('3');  // a key more: both Enters were taken
  await reference.close();

  const page = await openHeld();
  for (const key of ['Enter', 'Enter', '3']) await page.press(key);
  assert.equal((await page.screen()).waiting, false, 'the program is still held back');
  await page.evaluate('window.__letProgramGo()');
  const reached = await page.settled();
  assert.deepEqual(screenText(reached.cells), screenText(expected.cells));
  assert.deepEqual(reached.cells, expected.cells);
  assert.notDeepEqual(reached.cells, (await firstScreen(page)).cells, 'the keys moved the program on');
  assert.deepEqual(page.errors, []);
  await page.close();
});
