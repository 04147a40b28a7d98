// The cells as the canvas draws them, at the device profiles players meet (desktop scales 1 to 2, a
// small window, phones at scales 2.625 and 3 with mobile text rendering): the canvas shows one to one
// on the device's pixels (a screenshot holds the canvas's own pixels unchanged), lies inside the window
// at the largest cells that fit, and after every screen of a walk each cell of one character and
// attribute looks like every other, and a blank shows only its background (read from the canvas's own
// pixels, so that a glyph left over from an earlier screen or spilt from a neighbour shows). A canvas
// that lost its drawing is drawn again whole once it is restored.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './lib/chromium.mjs';
import { canvasFaults } from './lib/canvas_cells.mjs';
import { emulate, kProfiles, openViewerAs, profileNamed } from './lib/profiles.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const kWalk = ['Enter', 'Enter', 'Enter', '3', 'Enter', 'H', 'Enter', 'N', 'Enter', 'P', 'Enter', 'C', 'Enter', 'X', 'Enter'];

// The steps at which the canvas's place is checked against a screenshot: each kind of screen once.
const kPlaceChecked = new Set(['the title', 'key 2 (Enter)', 'key 3 (Enter)', 'key 7 (Enter)', `key ${kWalk.length} (Enter)`]);

// The canvas's size and its place in device pixels.
async function canvasState(page) {
  await page.drawn();
  return page.evaluate(`(() => {
    const canvas = document.getElementById('cells');
    const box = canvas.getBoundingClientRect();
    const ratio = devicePixelRatio;
    return { width: canvas.width, height: canvas.height,
      left: box.left * ratio, top: box.top * ratio, right: box.right * ratio, bottom: box.bottom * ratio };
  })()`);
}

// The pixels of the canvas that a screenshot shows otherwise, blinking cells left out (the blink may
// have drawn them again in between); compared in the page, which decodes the screenshot.
async function shownOtherwise(page, state) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png', optimizeForSpeed: true });
  return page.evaluate(`(async () => {
    const canvas = document.getElementById('cells');
    const { rows } = await window.hintview.display();
    const own = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const image = new Image();
    image.src = 'data:image/png;base64,${data}';
    await image.decode();
    const copy = document.createElement('canvas');
    [copy.width, copy.height] = [canvas.width, canvas.height];
    copy.getContext('2d').drawImage(image, -${Math.round(state.left)}, -${Math.round(state.top)});
    const shown = copy.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const [width, height] = [canvas.width / 80, canvas.height / 25];
    let changed = 0;
    for (let y = 0; y < canvas.height; ++y) {
      for (let x = 0; x < canvas.width; ++x) {
        if (rows[Math.floor(y / height)][Math.floor(x / width)].blink) continue;
        const at = (y * canvas.width + x) * 4;
        changed += own[at] !== shown[at] || own[at + 1] !== shown[at + 1] || own[at + 2] !== shown[at + 2];
      }
    }
    return changed;
  })()`);
}

for (const profile of kProfiles) {
  test(`${profile.name}: the canvas shows one to one inside the window, every cell of one look alike`, async () => {
    const page = await openViewerAs(browser, profile);
    const [deviceWidth, deviceHeight] = [profile.width * profile.scale, profile.height * profile.scale];
    for (const [step, key] of [['the title', null], ...kWalk.map((k, i) => [`key ${i + 1} (${k})`, k])]) {
      if (key) await page.pressAndSettle(key);
      assert.deepEqual((await canvasFaults(page)).slice(0, 10), [], `${step}: cells drawn unalike`);
      if (!kPlaceChecked.has(step)) continue;
      const state = await canvasState(page);
      assert.ok(state.left >= -0.01 && state.top >= -0.01 && state.right <= deviceWidth + 0.01
        && state.bottom <= deviceHeight + 0.01, `${step}: the screen lies inside the window ${JSON.stringify(state)}`);
      const place = [state.left, state.top, state.right - state.left, state.bottom - state.top];
      assert.ok(place.every((value) => Math.abs(value - Math.round(value)) < 0.01),
        `${step}: the canvas on whole device pixels ${place.join(', ')}`);
      assert.deepEqual([Math.round(place[2]), Math.round(place[3])], [state.width, state.height],
        `${step}: a canvas pixel a device pixel`);
      assert.equal(await shownOtherwise(page, state), 0, `${step}: pixels of the canvas the screenshot shows otherwise`);
    }
    assert.equal((await page.screen()).ended, true, 'the walk reached the end');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the cells are the largest of an even width that fit: a 640x400 window has cells of 6x12, a phone on its side fills the width or the height', async () => {
  for (const [profile, check] of [
    [profileNamed('window 640x400 at 1'), (state) => assert.deepEqual([state.width / 80, state.height / 25], [6, 12])],
    [profileNamed('phone 844x390 at 3'), (state, profile) => {
      const [width, height] = [state.right - state.left, state.bottom - state.top];
      const [windowWidth, windowHeight] = [profile.width * profile.scale, profile.height * profile.scale];
      // The next even cell width would not fit; the keys beside take what is left across.
      assert.ok(windowHeight - height < 25 * 4 + 2 * 8 * profile.scale || windowWidth - width < 80 * 2 + 2 * 8 * profile.scale,
        `${width}x${height} in ${windowWidth}x${windowHeight}`);
    }],
  ]) {
    const page = await openViewerAs(browser, profile);
    check(await canvasState(page), profile);
    await page.close();
  }
});

test('a screen sized on a desktop and then on a phone fits the phone: nothing the page drew widens the window it is sized for', async () => {
  const page = await openViewerAs(browser, profileNamed('desktop 1280x800 at 1'));
  await emulate(page, profileNamed('phone 412x915 at 2.625'));
  await page.drawn();
  await page.drawn();
  const state = await canvasState(page);
  assert.ok(state.left >= 0 && state.right <= 412 * 2.625 + 0.01, `the screen within the phone's width: ${JSON.stringify([state.left, state.right])}`);
  assert.equal(await page.evaluate('window.innerWidth'), 412);
});

test('a canvas that lost its drawing is drawn again whole, in its font, once restored', async () => {
  const page = await openViewerAs(browser, profileNamed('desktop 1280x800 at 1'));
  for (const key of ['Enter', 'Enter', 'Enter']) await page.pressAndSettle(key);
  const pixels = 'Array.from(document.getElementById(\'cells\').getContext(\'2d\').getImageData(0, 0, 1120, 700).data.filter((v, i) => i % 4 !== 3)).join()';
  await page.drawn();
  const before = await page.evaluate(pixels);
  // What a loss does to a canvas: its pixels and its drawing state (the font among them) are gone.
  // Chromium gives a script no way to lose a 2D context, so the loss is made so and its events sent.
  await page.evaluate(`(() => {
    const canvas = document.getElementById('cells');
    canvas.dispatchEvent(new Event('contextlost'));
    canvas.width = canvas.width;
    canvas.dispatchEvent(new Event('contextrestored'));
  })()`);
  await page.drawn();
  assert.ok(before === await page.evaluate(pixels), 'the canvas shows what it showed before the loss');
});
