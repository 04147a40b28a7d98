// The page of the tests in a browser driven by WebDriver commands (Firefox through Marionette, WebKitGTK
// through W3C WebDriver over HTTP): the same methods as a Chromium page (chromium.mjs), over a session
// that runs `command(name, params)` with one vocabulary of commands whatever the transport:
//   newSession, navigate {url}, execute {script, args}, actions {actions}, screenshot, newWindow {type},
//   switchWindow {handle}, windowHandle, closeWindow, timeouts {...}, windowRect {width, height},
//   findElement {using, value}, elementSendKeys {id, text}.
//
// Keys are real key events of the browser's automation (Perform Actions with key actions). A script
// error of the page is seen by listeners installed once the page has loaded (or before its scripts,
// in a page opened with preloads) and collected with the result of every evaluation.
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseKey } from './keys.mjs';
import { kGuardMs, temporaryFolder, withGuard } from './processes.mjs';

// The key values of WebDriver's keyboard table for the named keys and modifiers of the notation.
const kKeyValues = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F',
  End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
  ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017',
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xe031 + i)])),
};
const kModifierValues = [['ctrl', '\uE009'], ['alt', '\uE00A'], ['shift', '\uE008'], ['meta', '\uE03D']];

// The key actions that type one key of the script notation: the modifiers go down, the key goes down
// and up, the modifiers come up in the reverse order. WebDriver gives every key value its US layout's
// code, which the notation takes as well; a key typed with another code cannot be told to it.
export function keyActions(token) {
  const key = parseKey(token);
  if (token.lastIndexOf('@') > 0) {
    throw new Error(`"${token}" names its code, which this browser's automation cannot choose: WebDriver `
      + 'gives every key the code of its place on a US keyboard');
  }
  const value = kKeyValues[key.key] ?? key.key;
  const held = kModifierValues.filter(([name]) => key[name]).map(([, v]) => v);
  return [
    ...held.map((v) => ({ type: 'keyDown', value: v })),
    { type: 'keyDown', value }, { type: 'keyUp', value },
    ...held.reverse().map((v) => ({ type: 'keyUp', value: v })),
  ];
}

// The key of an element's reference in WebDriver's replies.
const kElementKey = 'element-6066-11e4-a52e-4f735466cecf';

// Collects the page's script errors in window.__hintviewErrors, once per document.
const kErrorListener = `(() => {
  if (window.__hintviewErrors) return;
  const errors = window.__hintviewErrors = [];
  // Firefox's stack holds no message; WebKitGTK gives a file:// page's errors as "Script error.".
  const text = (error) => error instanceof Error ? String(error) + '\\n' + (error.stack || '') : String(error);
  window.addEventListener('error', (event) => { errors.push(event.error ? text(event.error) : event.message); });
  window.addEventListener('unhandledrejection', (event) => { errors.push('unhandled rejection: ' + text(event.reason)); });
})();`;

// The browser of a started session: `quit` ends the session and with it the browser, `stopAll` then
// stops whatever is left and removes its folders (by then or on a failure to open the window).
export async function openBrowser(session, { name, quit, stopAll, scriptTimeout, newWindowType }, options) {
  const browser = new WebDriverBrowser(session, {
    name,
    scriptTimeout,
    newWindowType,
    stop: async () => {
      try {
        await withGuard(quit(), `closing ${name}`, 10_000);
      } catch {
        // It is stopped by its group's id below.
      }
      await stopAll();
    },
  });
  await browser.start(options);
  return browser;
}

export class WebDriverBrowser {
  // `session` runs the commands; `stop` ends the browser and whatever it started.
  // `scriptTimeout` is the browser's limit on a script's time (null for none); the guard of every
  // command stands for it where the browser's own would be in the way. A page after the first is a new
  // window of `newWindowType` ('tab' or 'window').
  constructor(session, { name, stop, scriptTimeout = kGuardMs, newWindowType = 'tab' }) {
    this.session = session;
    this.newWindowType = newWindowType;
    this.name = name;
    this.stop = stop;
    this.scriptTimeout = scriptTimeout;
    this.pages = new Set();
    this.current = null;
    this.spare = null;  // the session's first window, until a page takes it
    this.folders = [];  // copies of pages with preloads
  }

  async start({ width = 1280, height = 800 } = {}) {
    await this.session.command('timeouts', { script: this.scriptTimeout, pageLoad: kGuardMs, implicit: 0 });
    this.viewport = { width, height };
    this.spare = await this.session.command('windowHandle');
    this.current = this.spare;
    await this.fitWindow();
  }

  // Sizes the current window so that its viewport is `this.viewport` in CSS pixels, or as near as the
  // browser's steps of window size allow: the window's size takes in its frame and bars, measured from
  // the viewport it gave.
  async fitWindow() {
    const { width, height } = this.viewport;
    let size = { width, height };
    for (let attempt = 0; attempt < 3; ++attempt) {
      await this.session.command('windowRect', size);
      const [shownWidth, shownHeight] = await this.viewportSize();
      if (shownWidth === width && shownHeight === height) return;
      size = { width: Math.round(size.width + width - shownWidth), height: Math.round(size.height + height - shownHeight) };
    }
  }

  // The current window's viewport in CSS pixels, fractions included (innerHeight rounds them).
  viewportSize() {
    return this.session.command('execute', { script: 'return [visualViewport.width, visualViewport.height];', args: [] });
  }

  async use(handle) {
    if (this.current === handle) return;
    await this.session.command('switchWindow', { handle });
    this.current = handle;
  }

  // Lets the pages read the clipboard (navigator.clipboard.readText) as a paste would, and write it:
  // each engine's browser was started so (Firefox's preferences, WebKitGTK's browser options).
  async allowClipboard() {}

  async newPage() {
    let handle = this.spare;
    this.spare = null;
    const page = new WebDriverPage(this, handle);
    if (handle === null) {
      // A window is opened from a window that is still there, not from one just closed.
      if (this.current === null && this.pages.size > 0) await this.use(this.pages.values().next().value.handle);
      ({ handle: page.handle } = await this.session.command('newWindow', { type: this.newWindowType }));
      if (this.newWindowType === 'window') {
        await this.use(page.handle);
        await this.fitWindow();
      }
    }
    this.pages.add(page);
    return page;
  }

  // A copy of the page file at `url` with `sources` run before any of its own scripts.
  withPreloads(url, sources) {
    const path = fileURLToPath(url);
    const made = temporaryFolder('hintview-preload-');
    this.folders.push(made);
    const { folder } = made;
    const html = readFileSync(path, 'utf8');
    const scripts = sources.map((source) => `<script>${source}</script>`).join('');
    // After the character set's declaration, which must come within the file's first 1,024 bytes.
    const head = /<meta charset[^>]*>/i.exec(html) ?? /<head[^>]*>/i.exec(html);
    const at = head ? head.index + head[0].length : 0;
    const copy = join(folder, basename(path));
    writeFileSync(copy, html.slice(0, at) + scripts + html.slice(at));
    return pathToFileURL(copy).href;
  }

  async close() {
    try {
      await this.stop();
    } finally {
      for (const made of this.folders) made.remove();
    }
  }
}

export class WebDriverPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.errors = [];
    this.preloads = [];
  }

  async command(name, params) {
    await this.browser.use(this.handle);
    return withGuard(this.browser.session.command(name, params), `${this.browser.name}: ${name}`,
      kGuardMs + 10_000);
  }

  // Runs `source` in every document this page opens from now on, before the document's own scripts.
  async addPreload(source) { this.preloads.push(source); }

  // Loads `url` and waits for its load event.
  async open(url) {
    const target = this.preloads.length === 0 ? url
      : this.browser.withPreloads(url, [kErrorListener, ...this.preloads]);
    await this.command('navigate', { url: target });
    await this.evaluate(kErrorListener.replace(/;$/, ''));
  }

  // The value of `expression` in the page, promises awaited.
  async evaluate(expression) {
    const script = `const collect = () => (window.__hintviewErrors || []).splice(0);
      return Promise.resolve().then(() => (${expression})).then(
        (value) => ({ value: value === undefined ? null : value, errors: collect() }),
        (error) => ({ thrown: String(error && error.stack || error), errors: collect() }));`;
    const reply = await this.command('execute', { script, args: [] });
    this.errors.push(...(reply?.errors ?? []));
    if (reply?.thrown !== undefined) throw new Error(`${expression}: ${reply.thrown}`);
    return reply?.value;
  }

  // The viewport's size in CSS pixels, fractions included.
  async viewportSize() {
    await this.browser.use(this.handle);
    return this.browser.viewportSize();
  }

  screen() { return this.evaluate('window.hintview.screen()'); }
  settled() { return this.evaluate('window.hintview.settled()'); }
  display() { return this.evaluate('window.hintview.display()'); }

  // Types one key of the script notation (keys.mjs) as the automation's key events.
  async press(token) {
    await this.command('actions', { actions: [{ type: 'key', id: 'keyboard', actions: keyActions(token) }] });
  }

  // Drags the mouse with its left button held from `from` to `to` ({x, y} in CSS px of the viewport,
  // which WebDriver takes in whole pixels), in `steps` moves, as a player selects text.
  async drag(from, to, steps = 4) {
    const move = (x, y) => ({ type: 'pointerMove', origin: 'viewport', duration: 0, x: Math.round(x), y: Math.round(y) });
    const moves = Array.from({ length: steps }, (_, i) =>
      move(from.x + (to.x - from.x) * (i + 1) / steps, from.y + (to.y - from.y) * (i + 1) / steps));
    await this.command('actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [move(from.x, from.y), { type: 'pointerDown', button: 0 }, ...moves, { type: 'pointerUp', button: 0 }] }] });
  }

  async pressAndSettle(token) {
    await this.press(token);
    return this.settled();
  }

  drawn() { return this.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))'); }

  // Gives the file input at `selector` the files at `paths`, as a person choosing them would
  // (Element Send Keys with the paths, one a line).
  async setFiles(selector, paths) {
    const element = await this.command('findElement', { using: 'css selector', value: selector });
    const id = element[kElementKey];
    await this.command('elementSendKeys', { id, text: paths.join('\n') });
  }

  // The window's content as a PNG file.
  async screenshot(clip) {
    if (clip) throw new Error(`${this.browser.name}: screenshots here are of the whole window, not of a part`);
    return Buffer.from(await this.command('screenshot'), 'base64');
  }

  async close() {
    this.browser.pages.delete(this);
    if (this.browser.pages.size === 0 && this.browser.spare === null) {
      // A session ends with its last window: the last page leaves it blank for the next one.
      await this.command('navigate', { url: 'about:blank' });
      this.browser.spare = this.handle;
      return;
    }
    await this.command('closeWindow');
    this.browser.current = null;
  }
}
