// Takes the README's screenshots of the web page in headless Chromium: the title screen, the menu and
// a hint display, typed there as real keys, each a PNG of the whole 960x540 window.
//
//   node tools/web_screenshots.mjs PAGE FOLDER
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser } from '../tests/web/lib/chromium.mjs';

const kShots = [
  { name: 'title.png', keys: [] },
  { name: 'menu.png', keys: ['Enter', 'Enter', 'Enter'] },
  { name: 'hint.png', keys: ['3', 'Enter', 'H', 'Enter'] },
];

const [page, folder] = process.argv.slice(2).map((path) => resolve(path));
if (!folder) {
  console.error('Usage: node tools/web_screenshots.mjs PAGE FOLDER');
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
const browser = await Browser.launch();
try {
  const tab = await browser.newPage();
  await tab.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 1, mobile: false });
  await tab.open(pathToFileURL(page).href);
  await tab.settled();
  for (const shot of kShots) {
    for (const key of shot.keys) await tab.pressAndSettle(key);
    // The display draws in its next animation frame.
    await tab.drawn();
    writeFileSync(join(folder, shot.name), await tab.screenshot());
    console.log(join(folder, shot.name));
  }
} finally {
  await browser.close();
}
