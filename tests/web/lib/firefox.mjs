// Headless Firefox ESR driven through Marionette on a loopback port: length-prefixed JSON, "N:[0, id,
// name, params]" out and "N:[1, id, error, result]" back. A fresh profile folder holds the preferences
// (Marionette on a port of its own choosing, every proxy on a closed loopback port) and is removed when
// the browser is closed; the browser and its content processes are one process group, stopped by its
// id.
import { writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { openBrowser } from './webdriver.mjs';
import { findProgram, firstMatch, freeLoopbackPort, spawnGroup, stopGroup, temporaryFolder, withGuard }
  from './processes.mjs';

export function firefoxPath() {
  const found = findProgram('firefox-esr', 'FIREFOX') ?? findProgram('firefox');
  if (!found) {
    throw new Error('Firefox ESR was not found: install Debian\'s "firefox-esr" package (apt-get install '
      + 'firefox-esr; tests/web/prepare does so when run as root) or name the browser in the FIREFOX '
      + 'environment variable.');
  }
  return found;
}

const kCommands = {
  newSession: 'WebDriver:NewSession', navigate: 'WebDriver:Navigate', execute: 'WebDriver:ExecuteScript',
  actions: 'WebDriver:PerformActions', screenshot: 'WebDriver:TakeScreenshot',
  newWindow: 'WebDriver:NewWindow', switchWindow: 'WebDriver:SwitchToWindow',
  windowHandle: 'WebDriver:GetWindowHandle', closeWindow: 'WebDriver:CloseWindow',
  timeouts: 'WebDriver:SetTimeouts', windowRect: 'WebDriver:SetWindowRect', quit: 'Marionette:Quit',
  findElement: 'WebDriver:FindElement', elementSendKeys: 'WebDriver:ElementSendKeys',
};

// `scale` is the device pixels a CSS pixel, when not the screen's (Firefox rounds it to a whole number
// of its 60ths of a CSS pixel a device pixel: 2.625 gives 60/23).
function preferences(proxyPort, scale) {
  const prefs = {
    ...(scale ? { 'layout.css.devPixelsPerPx': String(scale) } : {}),
    'marionette.port': 0,
    // Nothing leaves the machine, and nothing waits on it: every proxy is a port nobody listens on.
    'network.proxy.type': 1,
    'network.proxy.share_proxy_settings': true,
    'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': proxyPort,
    'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': proxyPort,
    'network.proxy.socks': '127.0.0.1', 'network.proxy.socks_port': proxyPort,
    'network.proxy.socks_remote_dns': true,
    'network.proxy.no_proxies_on': '',
    'network.trr.mode': 5,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'app.update.disabledForTesting': true,
    'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'browser.safebrowsing.downloads.enabled': false,
    'extensions.update.enabled': false,
    'media.autoplay.default': 0,
    // The page may read the clipboard (navigator.clipboard.readText) as a paste would, without the
    // menu a person clicks to allow each paste.
    'dom.events.testing.asyncClipboard': true,
    // The benchmark's times to the hundredth of a millisecond, not to the millisecond.
    'privacy.reduceTimerPrecision': false,
  };
  return Object.entries(prefs).map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`)
    .join('');
}

// One Marionette connection: commands answered in order of their ids.
class Marionette {
  constructor(socket, exited, output) {
    this.socket = socket;
    this.output = output;
    this.nextId = 1;
    this.pending = new Map();
    let buffered = Buffer.alloc(0);
    this.hello = new Promise((resolve) => { this.onHello = resolve; });
    socket.on('data', (data) => {
      buffered = Buffer.concat([buffered, data]);
      for (;;) {
        const colon = buffered.indexOf(':');
        if (colon < 0) break;
        const length = Number(buffered.subarray(0, colon).toString('latin1'));
        if (buffered.length < colon + 1 + length) break;
        const message = JSON.parse(buffered.subarray(colon + 1, colon + 1 + length).toString('utf8'));
        buffered = buffered.subarray(colon + 1 + length);
        this.dispatch(message);
      }
    });
    const lost = () => {
      for (const { reject, name } of this.pending.values()) {
        reject(new Error(`Firefox ended or closed Marionette during ${name}. Its last words: ${output()}`));
      }
      this.pending.clear();
    };
    socket.on('close', lost);
    exited.then(lost);
  }

  dispatch(message) {
    if (!Array.isArray(message)) {
      this.onHello(message);
      return;
    }
    const [, id, error, result] = message;
    const call = this.pending.get(id);
    this.pending.delete(id);
    if (!call) return;
    if (error) call.reject(new Error(`Firefox, ${call.name}: ${error.error}: ${error.message}`));
    else call.resolve(result);
  }

  send(name, params = {}) {
    const id = this.nextId++;
    const body = Buffer.from(JSON.stringify([0, id, name, params]), 'utf8');
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, name });
      // One write for the whole message: in two, the second waits for the acknowledgement of the
      // first (Nagle's algorithm against delayed acknowledgements), some 40 ms a command.
      this.socket.write(Buffer.concat([Buffer.from(`${body.length}:`, 'latin1'), body]));
    });
  }

  // A command of webdriver.mjs's vocabulary.
  async command(name, params = {}) {
    const result = await this.send(kCommands[name], params);
    if (['execute', 'screenshot', 'windowHandle', 'findElement'].includes(name)) return result?.value;
    return result;
  }
}

export async function launchFirefox(options = {}) {
  const program = firefoxPath();
  const { folder: profile, remove } = temporaryFolder('hintview-firefox-');
  const proxyPort = await freeLoopbackPort();
  writeFileSync(join(profile, 'user.js'), preferences(proxyPort, options.scale));
  const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', MOZ_HEADLESS: '1' };
  const group = spawnGroup(program, ['--headless', '--marionette', '--no-remote', '-profile', profile],
    { stdio: ['ignore', 'pipe', 'pipe'], env });
  let output = '';
  const keep = (data) => { output = (output + data).slice(-4000); };
  group.child.stdout.on('data', keep);
  group.child.stderr.on('data', keep);
  const words = () => output;
  let socket;
  const stopAll = async () => {
    socket?.destroy();
    await stopGroup(group);
    remove();
  };
  try {
    const [, port] = await firstMatch(group.child.stdout, /Marionette\s+INFO\s+Listening on port (\d+)/,
      group.exited, 'Firefox starting Marionette');
    socket = connect(Number(port), '127.0.0.1');
    socket.setNoDelay(true);
    await withGuard(new Promise((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('error', reject);
    }), 'connecting to Marionette');
    const marionette = new Marionette(socket, group.exited, words);
    await withGuard(marionette.hello, 'Marionette\'s greeting');
    await marionette.send('WebDriver:NewSession', { pageLoadStrategy: 'normal' });
    return await openBrowser(marionette, {
      name: 'Firefox',
      quit: () => marionette.send('Marionette:Quit', { flags: ['eForceQuit'] }),
      stopAll,
    }, options);
  } catch (error) {
    await stopAll();
    throw error;
  }
}
