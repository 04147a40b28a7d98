// Headless Chromium driven through its DevTools pipe (file descriptors 3 and 4, NUL-terminated JSON),
// so that the tests open no network port and need no npm package. One Browser holds one process with a
// fresh profile folder; a Page is one tab attached in flat mode.
//
// Every wait has a deadline only as a guard against a hang; the conditions themselves are seen through
// the page's hook or the protocol's events.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keyEvents } from './keys.mjs';
import { findProgram, kGuardMs, withGuard } from './processes.mjs';

export { kGuardMs };

function chromiumPath() {
  const path = findProgram('chromium', 'CHROMIUM');
  if (!path) {
    throw new Error('Chromium was not found: install Debian\'s "chromium" package (apt-get install chromium) '
      + 'or name the browser in the CHROMIUM environment variable.');
  }
  return path;
}

export class Browser {
  static async launch({ width = 1280, height = 800 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'hintview-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--mute-audio',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--remote-debugging-pipe',
      'about:blank'];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    child.stderr.on('data', (data) => { this.stderr = (this.stderr + data).slice(-4000); });
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) {
        reject(new Error(`Chromium ended unexpectedly. Its last words: ${this.stderr}`));
      }
      this.pending.clear();
    });
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', (data) => {
      buffered = Buffer.concat([buffered, data]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        this.dispatch(JSON.parse(buffered.subarray(0, end).toString('utf8')));
        buffered = buffered.subarray(end + 1);
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!call) return;
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event named `method` (of `sessionId`, when given) for which `accept` holds.
  waitForEvent(method, { sessionId, accept = () => true, what = method, ms } = {}) {
    let listener;
    const seen = new Promise((resolve) => {
      listener = (message) => {
        if (message.method !== method) return;
        if (sessionId && message.sessionId !== sessionId) return;
        if (accept(message.params)) resolve(message.params);
      };
      this.listeners.add(listener);
    });
    return withGuard(seen, what, ms).finally(() => this.listeners.delete(listener));
  }

  // Lets the pages read the clipboard (navigator.clipboard.readText), as a paste would, and write it.
  async allowClipboard() {
    await this.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Page.setLifecycleEventsEnabled', { enabled: true });
    return page;
  }

  async close() {
    try {
      await withGuard(this.send('Browser.close'), 'closing Chromium', 10_000);
    } catch {
      this.child.kill('SIGKILL');
    }
    await this.exited;
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.errors = [];
    browser.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.errors.push(details.exception?.description ?? details.text);
      }
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  // Loads `url` and waits for its load event.
  async open(url) {
    const loaded = this.browser.waitForEvent('Page.loadEventFired',
      { sessionId: this.sessionId, what: `loading ${url}` });
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`${url} did not open: ${errorText}`);
    await loaded;
  }

  // The value of `expression` in the page, promises awaited.
  async evaluate(expression) {
    const reply = await withGuard(this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true }), `evaluating ${expression}`);
    if (reply.exceptionDetails) {
      const details = reply.exceptionDetails;
      throw new Error(`${expression}: ${details.exception?.description ?? details.text}`);
    }
    return reply.result.value;
  }

  // Runs `source` in every document this page opens from now on, before the document's own scripts.
  async addPreload(source) { await this.send('Page.addScriptToEvaluateOnNewDocument', { source }); }

  screen() { return this.evaluate('window.hintview.screen()'); }
  settled() { return this.evaluate('window.hintview.settled()'); }
  display() { return this.evaluate('window.hintview.display()'); }

  // Types one key of the script notation (keys.mjs) as real keyboard events.
  async press(token) {
    for (const event of keyEvents(token)) await this.send('Input.dispatchKeyEvent', event);
  }

  // Drags the mouse with its left button held from `from` to `to` ({x, y} in CSS px), in `steps` moves,
  // as a player selects text.
  async drag(from, to, steps = 4) {
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...from, button: 'left', buttons: 1, clickCount: 1 });
    for (let step = 1; step <= steps; ++step) {
      await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', button: 'left', buttons: 1,
        x: from.x + (to.x - from.x) * step / steps, y: from.y + (to.y - from.y) * step / steps });
    }
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...to, button: 'left', buttons: 0, clickCount: 1 });
  }

  // Types `token` and returns the screen once the program waits again or has ended.
  async pressAndSettle(token) {
    await this.press(token);
    return this.settled();
  }

  // Resolves once the page has drawn a frame after now: what the display took is then on screen.
  drawn() { return this.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))'); }

  // Gives the file input at `selector` the files at `paths`, as a person choosing them would.
  async setFiles(selector, paths) {
    const { root } = await this.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await this.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    await this.send('DOM.setFileInputFiles', { nodeId, files: paths });
  }

  async screenshot(clip) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png', clip });
    return Buffer.from(data, 'base64');
  }

  async close() { await this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}
