// The page as the pixels show it, on every profile (lib/profiles.mjs): after each screen of the walk,
// through the built-in book and through the example book opened in the page (its letters beyond
// ASCII, its picture), a screenshot is checked against what any correct drawing of a cell screen shows (lib/cell_rules.mjs),
// and the screen's place and size against the window. The page's record of what it drew says only
// which cells must match. A failing screenshot is kept under WEB_TEST_OUTPUT, named for its profile
// and screen. In Firefox ESR and WebKitGTK (HINTVIEW_ENGINE) the desktop profiles their windows can
// take are checked the same way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './lib/chromium.mjs';
import { engine, launchBrowser } from './lib/engines.mjs';
import { readPng } from './lib/png.mjs';
import { openViewer, places } from './lib/viewer_page.mjs';
import { openExampleBook } from './lib/example_book.mjs';
import { emulate, kProfiles, openViewerAs, profileNamed, profileSlug } from './lib/profiles.mjs';
import { cellFaults, cellsOf, outsideFaults, cssColour, kReportExpression, pcPalette, placeOfScreen, sizeFaults } from './lib/cell_rules.mjs';

// The page's margin around the screen, CSS px each side (page.css, main's padding).
const kMargin = 8;
const kPalette = pcPalette(places.source);

const kScreens = [
  { name: 'title', keys: [] },
  { name: 'first picture', keys: ['Enter'] },
  { name: 'second picture', keys: ['x'] },
  { name: 'menu', keys: ['Space'] },
  { name: 'chapter', keys: ['3', 'Enter'] },
  { name: 'hint', keys: ['H', 'Enter'] },
  { name: 'next problem', keys: ['N', 'Enter'] },
  { name: 'menu again', keys: ['C', 'Enter'] },
  { name: 'exit', keys: ['X', 'Enter'] },
];

// The example book: its picture, and the problems and hints whose letters are beyond ASCII, each screen
// with the code page 437 bytes it must hold (ñ, á, £, ü, é, ½).
const kExampleScreens = [
  { name: 'title', keys: [] },
  { name: 'picture', keys: ['Enter'] },
  { name: 'menu', keys: ['Enter'] },
  { name: 'chapter', keys: ['1', 'Enter'] },
  { name: 'hint with n and a accented', keys: ['H', 'Enter'], holds: [0xa4, 0xa0] },
  { name: 'problem with a pound sign', keys: ['N', 'Enter', 'N', 'Enter'], holds: [0x9c] },
  { name: 'hint with u and e accented', keys: ['H', 'Enter'], holds: [0x81, 0x82, 0x9c] },
  { name: 'problem with a half', keys: ['N', 'Enter'], holds: [0xab] },
  { name: 'exit', keys: ['C', 'Enter', 'X', 'Enter'] },
];

const kWalks = [
  { book: 'the built-in book', screens: kScreens, open: async () => {} },
  { book: 'the example book', screens: kExampleScreens, open: openExampleBook },
];

// Chromium emulates each profile on a tab of one browser. Firefox and WebKitGTK are given a profile's
// window and scale as they start, one browser a profile: the desktop profiles (no touch screen), and
// in WebKitGTK those of whole scales.
const kEngineProfiles = engine === 'chromium' ? kProfiles
  : kProfiles.filter((p) => !p.touch && (engine !== 'webkit' || Number.isInteger(p.scale)));

let browser;
before(async () => { if (engine === 'chromium') browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

// The page open at `profile`, the window it is checked against, and what closes it. Firefox's windows
// come in steps that at some scales miss the profile's size by a fraction of a pixel: the window is
// then the nearest it gives.
async function openAt(profile) {
  if (engine === 'chromium') {
    const page = await openViewerAs(browser, profile);
    return { page, window: profile, close: () => page.close() };
  }
  const own = await launchBrowser(profile);
  try {
    const page = await openViewer(own);
    const [width, height] = await page.viewportSize();
    return { page, window: { ...profile, width, height }, close: () => own.close() };
  } catch (error) {
    await own.close();
    throw error;
  }
}

// The screen's faults on one screenshot, rule by rule; the screenshot is kept when there are any.
async function screenFaults(page, profile, screen) {
  // The display draws in the next animation frame; then what it drew is what the screenshot shows.
  await page.drawn();
  const report = await page.evaluate(kReportExpression);
  const bytes = await page.screenshot();
  const image = readPng(bytes);
  const faults = {};
  const [expectedWidth, expectedHeight] = [profile.width * report.ratio, profile.height * report.ratio];
  if (Math.abs(image.width - expectedWidth) > 1 || Math.abs(image.height - expectedHeight) > 1) {
    faults.screenshot = [`the screenshot is ${image.width}x${image.height}, not the window's ${expectedWidth}x${expectedHeight} device px`];
  }
  const { place, faults: placeFaults } = placeOfScreen(report, profile);
  faults.place = placeFaults;
  faults.size = sizeFaults(report, place, profile, kMargin);
  Object.assign(faults, cellFaults(image, place, cellsOf(report, kPalette), cssColour(report.background)));
  faults.outside = outsideFaults(image, place, report, cssColour(report.background));
  const failed = Object.entries(faults).filter(([, list]) => list.length);
  if (failed.length === 0) return [];
  const file = join(places.output, 'pixels', `${profileSlug(profile)}-${screen.name.replace(/ /g, '-')}.png`);
  mkdirSync(join(places.output, 'pixels'), { recursive: true });
  writeFileSync(file, bytes);
  return failed.map(([rule, list]) => ({ rule, text: list.join('\n    '), screen: screen.name, file }));
}

// The faults in words, those found alike on several screens (a size, a place) once.
function describe(profile, faults) {
  const merged = new Map();
  for (const fault of faults) {
    const key = `${fault.rule}\n${fault.text}`;
    if (!merged.has(key)) merged.set(key, { ...fault, screens: [] });
    merged.get(key).screens.push(fault.screen);
  }
  return [...merged.values()].map((f) => `${profile.name}, ${f.screens.join(', ')}: ${f.rule}:\n    ${f.text}`
    + `\n    (screenshot: ${f.file})`);
}

for (const profile of kEngineProfiles) for (const walk of kWalks) {
  test(`every screen of the walk through ${walk.book} drawn right at ${profile.name}`, async () => {
    const { page, window, close } = await openAt(profile);
    const faults = [];
    try {
      await walk.open(page);
      for (const screen of walk.screens) {
        for (const key of screen.keys) await page.pressAndSettle(key);
        const { cells } = await page.screen();
        for (const byte of screen.holds ?? []) {
          assert.ok(cells.some((value, i) => i % 2 === 0 && value === byte), `${screen.name}: no letter ${byte}`);
        }
        faults.push(...await screenFaults(page, window, screen));
      }
      assert.equal((await page.screen()).ended, true, 'the walk ends the program');
      assert.deepEqual(page.errors, [], 'the page threw');
    } finally {
      await close();
    }
    const text = describe(profile, faults);
    assert.ok(faults.length === 0, `${faults.length} rules broken on ${new Set(faults.map((f) => f.screen)).size} `
      + `screens:\n${text.join('\n')}`);
  });
}

// Resolves once the screen's box has changed from `before` and stayed the same for two frames: the
// page has fitted its cells to the turned window.
function refitted(page, before) {
  return page.evaluate(`new Promise((resolve) => {
    const box = () => JSON.stringify(document.getElementById('cells').getBoundingClientRect());
    let last = null, same = 0;
    const check = () => {
      const now = box();
      same = now === last ? same + 1 : 0;
      last = now;
      if (now !== ${JSON.stringify(before)} && same >= 2) resolve(now);
      else requestAnimationFrame(check);
    };
    check();
  })`);
}

// The page suggests turning a phone: turned, and turned back, with no new load, it is drawn right.
if (engine === 'chromium') test('a phone turned sideways and back, drawn right each way', async () => {
  const [portrait, landscape] = [profileNamed('phone 390x844 at 3'), profileNamed('phone 844x390 at 3')];
  const page = await openViewerAs(browser, portrait);
  const faults = [];
  try {
    for (const key of ['Enter', 'Enter', 'Enter', '3', 'Enter', 'H', 'Enter']) await page.pressAndSettle(key);
    for (const profile of [landscape, portrait]) {
      const before = await page.evaluate("JSON.stringify(document.getElementById('cells').getBoundingClientRect())");
      await emulate(page, profile);
      await refitted(page, before);
      faults.push(...describe(profile, await screenFaults(page, profile, { name: 'hint, turned' })));
    }
    assert.deepEqual(page.errors, [], 'the page threw');
  } finally {
    await page.close();
  }
  assert.ok(faults.length === 0, `rules broken:\n${faults.join('\n')}`);
});
