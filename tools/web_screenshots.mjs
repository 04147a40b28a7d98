// Takes the README's screenshots of the web page in headless Chromium, typed there as real keys: on
// a 960x600 desktop window the title screen, the menu and a hint display; on a phone (390x844 at
// scale 3, mobile and touch, as tests/web/lib/profiles.mjs has it) a hint display in portrait, with
// the on-screen keys, and the menu in landscape. Each is a PNG of the whole window.
//
//   node tools/web_screenshots.mjs PAGE FOLDER
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Browser } from '../tests/web/lib/chromium.mjs';
import { openViewerAs, profileNamed } from '../tests/web/lib/profiles.mjs';

const kDesktop = { name: 'desktop 960x600 at 1', width: 960, height: 600, scale: 1 };
const kSessions = [
  { profile: kDesktop, shots: [
    { name: 'title.png', keys: [] },
    { name: 'menu.png', keys: ['Enter', 'Enter', 'Enter'] },
    { name: 'hint.png', keys: ['3', 'Enter', 'H', 'Enter'] },
  ] },
  { profile: profileNamed('phone 390x844 at 3'), shots: [
    { name: 'phone-portrait.png', keys: ['Enter', 'Enter', 'Enter', '3', 'Enter', 'H', 'Enter'] },
  ] },
  { profile: profileNamed('phone 844x390 at 3'), shots: [
    { name: 'phone-landscape.png', keys: ['Enter', 'Enter', 'Enter'] },
  ] },
];

const [page, folder] = process.argv.slice(2).map((path) => resolve(path));
if (!folder) {
  console.error('Usage: node tools/web_screenshots.mjs PAGE FOLDER');
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
const browser = await Browser.launch();
try {
  for (const { profile, shots } of kSessions) {
    const tab = await openViewerAs(browser, profile, page);
    for (const shot of shots) {
      for (const key of shot.keys) await tab.pressAndSettle(key);
      // The display draws in its next animation frame.
      await tab.drawn();
      writeFileSync(join(folder, shot.name), await tab.screenshot());
      console.log(join(folder, shot.name));
    }
    await tab.close();
  }
} finally {
  await browser.close();
}
