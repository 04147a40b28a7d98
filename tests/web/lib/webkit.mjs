// WebKitGTK driven through WebKitWebDriver, W3C WebDriver over HTTP on a loopback port, with Node's
// fetch. Its browser is a window on an X server of its own (Xvfb, on a display it picks). Xvfb and
// the driver (with the browser and WebKit's processes it starts) are process groups stopped by their
// ids; the driver's home, cache and data folders are a temporary folder, removed afterwards.
import { join } from 'node:path';
import { openBrowser } from './webdriver.mjs';
import { findProgram, firstMatch, freeLoopbackPort, spawnGroup, stopGroup, temporaryFolder, whenListening,
  withGuard } from './processes.mjs';

const kLoopback = '127.0.0.1,localhost,::1';

function programs() {
  const driver = findProgram('WebKitWebDriver', 'WEBKIT_WEBDRIVER');
  const xvfb = findProgram('Xvfb', 'XVFB');
  const missing = [!driver && 'WebKitWebDriver (Debian\'s "webkit2gtk-driver")', !xvfb && 'Xvfb (Debian\'s "xvfb")']
    .filter(Boolean);
  if (missing.length > 0) {
    throw new Error(`WebKitGTK cannot be driven: ${missing.join(' and ')} ${missing.length > 1 ? 'were' : 'was'} `
      + 'not found. Install them with apt-get install webkit2gtk-driver xvfb (tests/web/prepare does so '
      + 'when run as root).');
  }
  return { driver, xvfb };
}

// How a request reaches the driver: `command(name, params)` of webdriver.mjs's vocabulary.
class WebDriverHttp {
  constructor(base, output) {
    this.base = base;
    this.output = output;
    this.id = null;
  }

  async request(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    }).catch((error) => {
      throw new Error(`WebKitWebDriver, ${method} ${path}: ${error.cause?.message ?? error.message}. `
        + `Its last words: ${this.output()}`);
    });
    const reply = await response.json();
    if (!response.ok || reply.value?.error) {
      throw new Error(`WebKitWebDriver, ${method} ${path}: ${reply.value?.error}: ${reply.value?.message}`);
    }
    return reply.value;
  }

  async newSession(capabilities) {
    const { sessionId } = await this.request('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    this.id = sessionId;
  }

  command(name, params = {}) {
    const at = `/session/${this.id}`;
    switch (name) {
      case 'navigate': return this.request('POST', `${at}/url`, params);
      case 'execute': return this.request('POST', `${at}/execute/sync`, params);
      case 'actions': return this.request('POST', `${at}/actions`, params);
      case 'screenshot': return this.request('GET', `${at}/screenshot`);
      case 'newWindow': return this.request('POST', `${at}/window/new`, params);
      case 'switchWindow': return this.request('POST', `${at}/window`, params);
      case 'windowHandle': return this.request('GET', `${at}/window`);
      case 'closeWindow': return this.request('DELETE', `${at}/window`);
      case 'timeouts': return this.request('POST', `${at}/timeouts`, params);
      case 'windowRect': return this.request('POST', `${at}/window/rect`, params);
      case 'deleteSession': return this.request('DELETE', at);
      case 'findElement': return this.request('POST', `${at}/element`, params);
      case 'elementSendKeys': return this.request('POST', `${at}/element/${params.id}/value`, { text: params.text });
      default: throw new Error(`no WebDriver command "${name}"`);
    }
  }
}

// `scale`, the device pixels a CSS pixel, is GTK's: a whole number.
export async function launchWebKit(options = {}) {
  if (options.scale !== undefined && !Number.isInteger(options.scale)) {
    throw new Error(`WebKitGTK on X scales its windows by whole numbers only, not by ${options.scale}.`);
  }
  const { driver, xvfb } = programs();
  const { folder: home, remove } = temporaryFolder('hintview-webkit-');
  const groups = [];
  const stopAll = async () => {
    for (const group of groups.reverse()) await stopGroup(group);
    remove();
  };
  let output = '';
  const keep = (data) => { output = (output + data).slice(-4000); };
  try {
    // Xvfb writes the display it took to descriptor 3 once clients may connect.
    const server = spawnGroup(xvfb, ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '3840x2400x24'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    groups.push(server);
    server.child.stderr.on('data', keep);
    const [, display] = await firstMatch(server.child.stdio[3], /^(\d+)\n/, server.exited, 'Xvfb starting');

    const proxyPort = await freeLoopbackPort();
    const proxy = `http://127.0.0.1:${proxyPort}`;
    const env = {
      ...process.env, DISPLAY: `:${display}`, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1',
      HOME: home, XDG_CACHE_HOME: join(home, 'cache'), XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'), ...(options.scale ? { GDK_SCALE: String(options.scale) } : {}),
      // Nothing leaves the machine, and nothing waits on it: every proxy is a port nobody listens on. The
      // driver reaches its browser over loopback, through no proxy.
      http_proxy: proxy, https_proxy: proxy, HTTP_PROXY: proxy, HTTPS_PROXY: proxy,
      no_proxy: kLoopback, NO_PROXY: kLoopback,
    };
    delete env.WAYLAND_DISPLAY;
    // The driver listens on the port it is given; should another program have taken it since, the
    // driver ends at once, and starts again on another.
    let port;
    for (let attempt = 1; ; ++attempt) {
      port = await freeLoopbackPort();
      const service = spawnGroup(driver, [`--port=${port}`, '--host=127.0.0.1'],
        { stdio: ['ignore', 'pipe', 'pipe'], env });
      groups.push(service);
      service.child.stdout.on('data', keep);
      service.child.stderr.on('data', keep);
      try {
        await whenListening(port, service.exited, 'WebKitWebDriver');
        break;
      } catch (error) {
        if (attempt === 3 || service.child.exitCode === null) throw error;
      }
    }

    const http = new WebDriverHttp(`http://127.0.0.1:${port}`, () => output);
    await withGuard(http.newSession({
      // A page may read the clipboard (navigator.clipboard.readText) as a paste would, without the
      // menu a person clicks to allow each paste.
      'webkitgtk:browserOptions': { args: ['--automation', '--javascript-can-access-clipboard=true',
        '--features=+DOMPasteAllowed,-DOMPasteAccessRequests'] },
      proxy: { proxyType: 'manual', httpProxy: `127.0.0.1:${proxyPort}`, sslProxy: `127.0.0.1:${proxyPort}` },
      pageLoadStrategy: 'normal',
    }), 'WebKitWebDriver starting its browser');
    return await openBrowser(http, {
      name: 'WebKitGTK',
      quit: () => http.command('deleteSession'),
      stopAll,
      // Its limit on a script's time is a timer of the page's own, which the idle checks would count.
      scriptTimeout: null,
      // A tab of its browser that is not the one shown draws no frames; a new window is shown, on
      // top of the others.
      newWindowType: 'window',
    }, options);
  } catch (error) {
    await stopAll();
    throw error;
  }
}
