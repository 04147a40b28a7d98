// The page as the pixels show it, on every profile (lib/profiles.mjs): after each screen of the walk a
// screenshot is checked against what any correct drawing of a cell screen shows (lib/cell_rules.mjs),
// and the screen's place and size against the window. The page's record of what it drew says only
// which cells must match. A failing screenshot is kept under WEB_TEST_OUTPUT, named for its profile
// and screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './lib/chromium.mjs';
import { readPng } from './lib/png.mjs';
import { places } from './lib/viewer_page.mjs';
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

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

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

for (const profile of kProfiles) {
  test(`every screen of the walk drawn right at ${profile.name}`, async () => {
    const page = await openViewerAs(browser, profile);
    const faults = [];
    try {
      for (const screen of kScreens) {
        for (const key of screen.keys) await page.pressAndSettle(key);
        faults.push(...await screenFaults(page, profile, screen));
      }
      assert.equal((await page.screen()).ended, true, 'the walk ends the program');
      assert.deepEqual(page.errors, [], 'the page threw');
    } finally {
      await page.close();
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
test('a phone turned sideways and back, drawn right each way', async () => {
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
