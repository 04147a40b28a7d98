// The browser engine the web tests run in, chosen by HINTVIEW_ENGINE: chromium (the default, through
// its DevTools pipe), firefox (Firefox ESR through Marionette) or webkit (WebKitGTK through W3C
// WebDriver). Each gives a browser with allowClipboard and close, whose pages have the same methods:
// open, evaluate, screen, settled, display, press, pressAndSettle, drag, drawn, screenshot, addPreload,
// setFiles, close and the list `errors` of what the page threw.
import { Browser } from './chromium.mjs';
import { launchFirefox } from './firefox.mjs';
import { launchWebKit } from './webkit.mjs';

const kEngines = {
  chromium: { title: 'Chromium', launch: (options) => Browser.launch(options) },
  firefox: { title: 'Firefox ESR', launch: launchFirefox },
  webkit: { title: 'WebKitGTK', launch: launchWebKit },
};

export const engine = process.env.HINTVIEW_ENGINE || 'chromium';

export function engineTitle(name = engine) { return kEngines[name]?.title ?? name; }

// A fresh browser of the chosen engine, its window `width` by `height` CSS pixels; in Firefox and
// WebKitGTK its viewport is that size, at `scale` device pixels a CSS pixel when it is given.
export async function launchBrowser(options = {}) {
  const chosen = kEngines[engine];
  if (!chosen) {
    throw new Error(`HINTVIEW_ENGINE is "${engine}", which is no engine of the web tests (known: `
      + `${Object.keys(kEngines).join(', ')}).`);
  }
  return chosen.launch(options);
}
