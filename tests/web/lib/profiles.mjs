// The screens the page is seen on: desktop windows at the usual device scales, a small window, phones
// and a tablet with Chromium's mobile emulation and touch. A profile is set on a tab before the page
// is opened, so that the page starts on the viewport it keeps.
import { pageUrl } from './viewer_page.mjs';

export const kProfiles = [
  { name: 'desktop 1280x800 at 1', width: 1280, height: 800, scale: 1 },
  { name: 'desktop 1280x800 at 2', width: 1280, height: 800, scale: 2 },
  { name: 'laptop 1366x768 at 1.5', width: 1366, height: 768, scale: 1.5 },
  { name: 'desktop 1920x1080 at 1.25', width: 1920, height: 1080, scale: 1.25 },
  { name: 'window 640x400 at 1', width: 640, height: 400, scale: 1 },
  { name: 'phone 390x844 at 3', width: 390, height: 844, scale: 3, touch: true },
  { name: 'phone 844x390 at 3', width: 844, height: 390, scale: 3, touch: true },
  { name: 'phone 412x915 at 2.625', width: 412, height: 915, scale: 2.625, touch: true },
  { name: 'tablet 820x1180 at 2', width: 820, height: 1180, scale: 2, touch: true },
];

export function profileNamed(name) {
  const profile = kProfiles.find((p) => p.name === name);
  if (!profile) throw new Error(`no profile "${name}" (known: ${kProfiles.map((p) => p.name).join(', ')})`);
  return profile;
}

// A file name's part for the profile: "phone-390x844-at-3".
export function profileSlug(profile) { return profile.name.replace(/[^a-z0-9.]+/gi, '-'); }

// Touch profiles are mobile devices: Chromium's mobile emulation (the viewport meta, mobile text
// layout) and a touch screen with no fine pointer.
export async function emulate(page, profile) {
  const portrait = profile.height >= profile.width;
  await page.send('Emulation.setDeviceMetricsOverride', {
    width: profile.width, height: profile.height, deviceScaleFactor: profile.scale, mobile: Boolean(profile.touch),
    screenOrientation: portrait ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', profile.touch
    ? { enabled: true, maxTouchPoints: 5 } : { enabled: false });
}

// A fresh tab in `profile` with the page open, once the program waits for its first key.
export async function openViewerAs(browser, profile, path) {
  const page = await browser.newPage();
  await emulate(page, profile);
  await page.open(pageUrl(path));
  await page.settled();
  return page;
}
