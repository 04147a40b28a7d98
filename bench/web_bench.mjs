// The web page's benchmark, in headless Chromium from disk (file://):
// - the page's size, raw and gzipped;
// - the title screen shown, against a static HTML page of the same 80x25 text and colours from the same
//   disk, in alternating rounds in one run: from the navigation's start to the page's first contentful
//   paint, Chromium's time for the frame that first shows text or a drawn canvas. For the viewer it
//   counts only if that paint came after the page drew its first screen (the page's mark
//   hintview-first-screen) and that screen is the one the program then waits on, its title, so that
//   the frame showed the title. A static page's first contentful paint may come while it is still
//   being read and show only its first rows; the paint that first shows all of its text is reported
//   beside it (Chromium's element timing of its last letter), against the viewer's first contentful
//   paint, which shows the whole screen. Also the start of the first animation frame after the page
//   drew its first screen or after the static page's content was parsed, which comes before the
//   static page's layout is painted; and, for the page, when its document was parsed, when it drew
//   its first screen and when the program waited on its title;
// - a key to its settled screen: from the keydown event's time stamp to the program's next wait seen
//   by the page, and to the next animation frame after it, over the keys of a fixed session;
// - the script events, script time and pending timers while waiting at the menu.
// Each at the desktop window and at a phone with its processor slowed 4x (kBenchProfiles); the
// phone's key=value lines start with "phone_".
// Prints a table, key=value lines and each goal as PASS or FAIL; exits with 1 when a goal fails.
//
//   node bench/web_bench.mjs PAGE [--rounds N] [--output DIR]
import { gzipSync } from 'node:zlib';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchFirefox } from '../tests/web/lib/firefox.mjs';
import { launchWebKit } from '../tests/web/lib/webkit.mjs';
import { Browser } from '../tests/web/lib/chromium.mjs';
import { countPendingTimers, pendingTimers, watchIdle } from '../tests/web/lib/activity.mjs';
import { emulate, profileNamed } from '../tests/web/lib/profiles.mjs';

const kPalette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
const kFrameMs = 1000 / 60;
const kSessionKeys = ['Enter', 'Enter', 'Enter', '3', 'Enter', 'N', 'Enter', 'H', 'Enter', 'P', 'Enter',
  'C', 'Enter', 'X', 'Enter'];

function options() {
  const args = process.argv.slice(2);
  const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
  const parsed = { page: null, rounds: 7, output: join(root, 'build-bench', 'web') };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--rounds') parsed.rounds = Number(args[++i]);
    else if (args[i] === '--output') parsed.output = resolve(args[++i]);
    else parsed.page = resolve(args[i]);
  }
  if (!parsed.page || !(parsed.rounds > 0)) {
    console.error('Usage: node bench/web_bench.mjs PAGE [--rounds N] [--output DIR]');
    process.exit(2);
  }
  return parsed;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(2)} ms`;
// The rounds' spread: a median near its goal may be no more than that.
const spread = (values) => `${ms(Math.min(...values))} to ${ms(Math.max(...values))}`;

// A static page of the same screen: one preformatted block of spans, coloured as the cells are. Its
// last cell that is not blank carries an element timing mark ("whole"), whose paint is the first that
// shows all of the page's text: a first contentful paint may come while the page is still being read
// and show only its first rows.
function staticPage(screen, chars) {
  const last = chars.findLastIndex((char) => char.trim() !== '');
  const rows = [];
  for (let row = 0; row < 25; ++row) {
    let html = '';
    for (let column = 0; column < 80; ++column) {
      const at = (row * 80 + column) * 2;
      const attribute = screen.cells[at + 1];
      const char = chars[row * 80 + column].replace('&', '&amp;').replace('<', '&lt;');
      // Chromium times the text of an inline block, not of a span in a line.
      const mark = row * 80 + column === last ? ' elementtiming="whole"' : '';
      const block = mark ? 'display:inline-block;' : '';
      html += `<span${mark} style="${block}color:${kPalette[attribute & 15]};background:${kPalette[(attribute >> 4) & 7]}">${char}</span>`;
    }
    rows.push(html);
  }
  return `<!doctype html><html lang="en"><head><meta charset="utf-8">`
    + `<meta name="viewport" content="width=device-width, initial-scale=1"><title>static title screen</title>`
    + `<style>body{margin:0;background:#000}pre{font:16px/1 monospace;margin:0}</style></head>`
    + `<body><pre>${rows.join('\n')}</pre></body></html>`;
}

// Marks, before any script of the page runs, when the drawn screen reached its first animation frame:
// for the viewer the frame after the page drew its first screen (its mark hintview-first-screen),
// for the static page the frame after its content is parsed. For the viewer it also marks when the
// program first waited on its title screen, and the title's cells then.
function drawnProbe(viewer) {
  return `(() => {
    const frame = () => requestAnimationFrame(() => { window.__drawn = performance.now(); });
    if (!${viewer}) {
      new PerformanceObserver((list) => {
        const whole = list.getEntries().find((entry) => entry.identifier === 'whole');
        if (whole) window.__whole = whole.renderTime;
      }).observe({ type: 'element', buffered: true });
      return document.addEventListener('DOMContentLoaded', frame);
    }
    new PerformanceObserver((list, observer) => {
      const mark = list.getEntries().find((entry) => entry.name === 'hintview-first-screen');
      if (!mark) return;
      observer.disconnect();
      window.__firstScreen = mark.startTime;
      frame();
    }).observe({ type: 'mark', buffered: true });
    let hook, watched = false;
    const watch = (value) => {
      if (watched || !value) return;
      watched = true;
      value.settled().then(() => { window.__settled = performance.now(); });
    };
    Object.defineProperty(window, 'hintview', { configurable: true,
      get: () => hook, set: (value) => { hook = value; watch(value); } });
    document.addEventListener('DOMContentLoaded', () => watch(window.hintview));
  })();`;
}

// In the viewer's page, whether the screen the program waits on first is the first screen the page
// drew before the program ran (true for the static page).
const kSameTitle = `(!document.getElementById('first-screen') || Array.from(atob(JSON.parse(document
  .getElementById('first-screen').textContent).cells)).every((c, i) => c.charCodeAt(0) === window.hintview.screen().cells[i]))`;

// Marks each keydown's time stamp, the program's next wait after it, and the frame after that. The
// wait is asked for from a listener on the window's bubbling phase, added as the keydown starts, which
// runs once the page's own listener has handed the key to the program and the program has taken it:
// the page is then settled only once the program waits again with the new screen drawn.
const kKeyProbe = `(() => {
  window.__keys = [];
  window.addEventListener('keydown', (event) => {
    if (['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) return;
    const entry = { down: event.timeStamp };
    window.__keys.push(entry);
    window.addEventListener('keydown', () => window.hintview.settled().then(() => {
      entry.settled = performance.now();
      requestAnimationFrame(() => { entry.frame = performance.now(); });
    }), { once: true });
  }, true);
})();`;

// The profiles the figures are taken at: the desktop window Chromium opens (1280x800 at scale 1), and a
// phone with mobile emulation and touch whose processor is slowed 4x, as a common phone runs a page.
// At the desktop every key must be settled within a frame; at the slowed phone their median.
const kBenchProfiles = [
  { prefix: '', name: 'desktop 1280x800 at 1', profile: null, cpuSlowdown: 1, everyKey: true },
  { prefix: 'phone_', name: 'phone 390x844 at 3, processor slowed 4x', profile: profileNamed('phone 390x844 at 3'),
    cpuSlowdown: 4, everyKey: false },
];

// A fresh tab set to the bench profile, before anything is opened in it.
async function benchPage(browser, bench) {
  const page = await browser.newPage();
  if (bench.profile) await emulate(page, bench.profile);
  if (bench.cpuSlowdown !== 1) await page.send('Emulation.setCPUThrottlingRate', { rate: bench.cpuSlowdown });
  return page;
}

async function drawnTime(browser, bench, url, viewer) {
  const page = await benchPage(browser, bench);
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: drawnProbe(viewer) });
  await page.open(url);
  const times = await page.evaluate(`new Promise((resolve) => {
    // The paint's entry is there once the frame has been shown.
    const paint = () => performance.getEntriesByName('first-contentful-paint')[0];
    const done = () => window.__drawn !== undefined && paint()
      && (${viewer} ? window.__settled !== undefined : window.__whole !== undefined);
    const check = () => (!done() ? requestAnimationFrame(check) : resolve({
      shown: paint().startTime, drawn: window.__drawn, settled: window.__settled, firstScreen: window.__firstScreen,
      whole: ${viewer} ? paint().startTime : window.__whole,
      sameTitle: ${kSameTitle},
      parsed: performance.getEntriesByType('navigation')[0].domContentLoadedEventStart,
      marks: Object.fromEntries(performance.getEntriesByType('mark')
        .filter((m) => m.name.startsWith('hintview-')).map((m) => [m.name, m.startTime])) }));
    check();
  })`);
  await page.close();
  return times;
}

async function keyLatencies(browser, bench, url) {
  const page = await benchPage(browser, bench);
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kKeyProbe });
  await page.open(url);
  await page.settled();
  for (const key of kSessionKeys) {
    await page.pressAndSettle(key);
    await page.drawn();
  }
  const keys = await page.evaluate('window.__keys');
  await page.close();
  return keys;
}

async function idleAtMenu(browser, bench, url) {
  const page = await benchPage(browser, bench);
  await countPendingTimers(page);
  await page.open(url);
  await page.settled();
  for (const key of ['Enter', 'Enter', 'Enter']) await page.pressAndSettle(key);
  const idle = await watchIdle(page, 3000);
  idle.pending = (await pendingTimers(page)).length;
  await page.close();
  return idle;
}

// The figures and goals of Chromium at one bench profile: table rows, key=value pairs (named with the
// profile's prefix) and [goal, met] pairs.
async function chromiumFigures(browser, bench, { pageUrl, staticUrl, rounds }) {
  const pageTimes = [], staticTimes = [];
  for (let round = 0; round < rounds; ++round) {
    pageTimes.push(await drawnTime(browser, bench, pageUrl, true));
    staticTimes.push(await drawnTime(browser, bench, staticUrl, false));
  }
  const keys = [];
  for (let round = 0; round < rounds; ++round) keys.push(...await keyLatencies(browser, bench, pageUrl));
  const toSettled = keys.map((k) => k.settled - k.down), toFrame = keys.map((k) => k.frame - k.down);
  const firstKeys = keys.filter((_, i) => i % kSessionKeys.length === 0).map((k) => k.settled - k.down);
  const slowest = toSettled.indexOf(Math.max(...toSettled)) % kSessionKeys.length;
  // Each key of the session over the rounds: those whose slowest round took more than a frame.
  const slowKeys = kSessionKeys.map((key, i) => {
    const times = toSettled.filter((_, k) => k % kSessionKeys.length === i);
    return { key, number: i + 1, median: median(times), max: Math.max(...times) };
  }).filter((k) => k.max > kFrameMs);
  const idle = await idleAtMenu(browser, bench, pageUrl);
  const scriptEvents = Object.values(idle.scriptEvents).reduce((a, b) => a + b, 0);

  const drawn = (times) => times.map((t) => t.drawn);
  const drawnRatio = median(drawn(pageTimes)) / median(drawn(staticTimes));
  const shown = (times) => times.map((t) => t.shown);
  const shownRatio = median(shown(pageTimes)) / median(shown(staticTimes));
  // The viewer's first contentful paint shows its whole first screen; the static page's may show a part.
  const whole = (times) => times.map((t) => t.whole);
  const wholeRatio = median(whole(pageTimes)) / median(whole(staticTimes));
  const partialStatic = staticTimes.filter((t) => t.shown < t.whole).length;
  const titleFirst = pageTimes.filter((t) => t.shown >= t.firstScreen && t.sameTitle).length;
  const at = ` (${bench.name})`;
  const goals = [
    [`title screen shown <= 1.0x the static page, in the first contentful paint of every round${at}`,
      shownRatio <= 1.0 && titleFirst === rounds],
    bench.everyKey
      ? [`every key, the first included, to its settled screen within one animation frame${at}`, Math.max(...toSettled) <= kFrameMs]
      : [`a key to its settled screen within one animation frame (median)${at}`, median(toSettled) <= kFrameMs],
    [`0 script tasks while waiting${at}`, scriptEvents === 0 && idle.scriptSeconds === 0 && idle.pending === 0],
  ];
  const markNames = Object.keys(pageTimes[0].marks ?? {});
  const markTimes = markNames.map((name) => `${name} ${ms(median(pageTimes.map((t) => t.marks[name])))}`);
  const rows = [
    `| **${bench.name}** | | | |`,
    `| title screen shown (first contentful paint), median of ${rounds} | ${ms(median(shown(pageTimes)))} | ${ms(median(shown(staticTimes)))} | ${shownRatio.toFixed(2)} |`,
    `| its fastest and slowest rounds | ${spread(shown(pageTimes))} | ${spread(shown(staticTimes))} | |`,
    `| rounds whose first contentful paint came after the page drew its first screen, the program's title | ${titleFirst} of ${rounds} | | |`,
    `| all of the title's text shown (the static page's element timing of its last letter), median | ${ms(median(whole(pageTimes)))} | ${ms(median(whole(staticTimes)))} | ${wholeRatio.toFixed(2)} |`,
    `| rounds whose first contentful paint showed only part of the static page's text | | ${partialStatic} of ${rounds} | |`,
    `| the first animation frame after that, median | ${ms(median(drawn(pageTimes)))} | ${ms(median(drawn(staticTimes)))} | ${drawnRatio.toFixed(2)} |`,
    `| the document parsed / the first screen drawn / the program waiting on its title | ${ms(median(pageTimes.map((t) => t.parsed)))} / ${ms(median(pageTimes.map((t) => t.firstScreen)))} / ${ms(median(pageTimes.map((t) => t.settled)))} | ${ms(median(staticTimes.map((t) => t.parsed)))} | |`,
    ...(markNames.length ? [`| the page's own marks | ${markTimes.join(', ')} | | |`] : []),
    `| key to settled screen, median / max (${keys.length} keys) | ${ms(median(toSettled))} / ${ms(Math.max(...toSettled))} | | |`,
    `| the first key of a page, median / max (${firstKeys.length} pages) | ${ms(median(firstKeys))} / ${ms(Math.max(...firstKeys))} | | |`,
    `| the slowest key | number ${slowest + 1} of the session, ${kSessionKeys[slowest]} | | |`,
    `| keys over a frame in some round: number, key, median / max | ${slowKeys.map((k) => `${k.number} ${k.key} ${ms(k.median)} / ${ms(k.max)}`).join('; ') || 'none'} | | |`,
    `| key to the next frame after it, median / max | ${ms(median(toFrame))} / ${ms(Math.max(...toFrame))} | | |`,
    `| waiting at the menu 3 s: script events, script time, task time, timers pending | ${scriptEvents}, ${idle.scriptSeconds} s, ${ms(idle.taskSeconds * 1000)}, ${idle.pending} | | |`,
  ];
  const values = {
    title_shown_ms: median(shown(pageTimes)).toFixed(2), static_shown_ms: median(shown(staticTimes)).toFixed(2),
    title_shown_ratio: shownRatio.toFixed(3), title_first_paint_rounds: titleFirst,
    title_shown_min_ms: Math.min(...shown(pageTimes)).toFixed(2), title_shown_max_ms: Math.max(...shown(pageTimes)).toFixed(2),
    static_shown_min_ms: Math.min(...shown(staticTimes)).toFixed(2), static_shown_max_ms: Math.max(...shown(staticTimes)).toFixed(2),
    title_whole_ms: median(whole(pageTimes)).toFixed(2), static_whole_ms: median(whole(staticTimes)).toFixed(2),
    title_whole_ratio: wholeRatio.toFixed(3), static_partial_first_paint_rounds: partialStatic,
    title_drawn_ms: median(drawn(pageTimes)).toFixed(2), static_drawn_ms: median(drawn(staticTimes)).toFixed(2),
    title_parsed_ms: median(pageTimes.map((t) => t.parsed)).toFixed(2),
    title_first_screen_ms: median(pageTimes.map((t) => t.firstScreen)).toFixed(2),
    title_waiting_ms: median(pageTimes.map((t) => t.settled)).toFixed(2),
    static_parsed_ms: median(staticTimes.map((t) => t.parsed)).toFixed(2),
    ...Object.fromEntries(markNames.map((name) => [`mark_${name.replace(/\W/g, '_')}_ms`,
      median(pageTimes.map((t) => t.marks[name])).toFixed(2)])),
    title_drawn_ratio: drawnRatio.toFixed(3),
    key_settled_median_ms: median(toSettled).toFixed(2), key_settled_max_ms: Math.max(...toSettled).toFixed(2),
    key_first_median_ms: median(firstKeys).toFixed(2), key_first_max_ms: Math.max(...firstKeys).toFixed(2),
    key_frame_median_ms: median(toFrame).toFixed(2), key_frame_max_ms: Math.max(...toFrame).toFixed(2),
    idle_script_events: scriptEvents, idle_script_seconds: idle.scriptSeconds,
    idle_task_ms: (idle.taskSeconds * 1000).toFixed(2), idle_timers_pending: idle.pending,
  };
  return { rows, values: Object.fromEntries(Object.entries(values).map(([k, v]) => [bench.prefix + k, v])), goals };
}

// The static page shows the title screen as the page's hook reports it.
async function writeStaticTitle(browser, pagePath, output) {
  const probe = await browser.newPage();
  await probe.open(pathToFileURL(pagePath).href);
  const title = await probe.settled();
  const chars = (await probe.display()).rows.flat().map((cell) => cell.char);
  await probe.close();
  mkdirSync(output, { recursive: true });
  const staticPath = join(output, 'static-title.html');
  writeFileSync(staticPath, staticPage(title, chars.map((char) => char || ' ')));
  return staticPath;
}

async function main() {
  const { page: pagePath, rounds, output } = options();
  const file = readFileSync(pagePath);
  const gzipped = gzipSync(file, { level: 9 }).length;
  const rows = [`| file size | ${file.length} bytes, ${gzipped} gzipped | | |`];
  const values = { file_bytes: file.length, file_gzip_bytes: gzipped };
  const goals = [['whole file gzipped <= 300 KB', gzipped <= 300 * 1024]];
  const browser = await Browser.launch();
  try {
    const staticPath = await writeStaticTitle(browser, pagePath, output);
    const urls = { pageUrl: pathToFileURL(pagePath).href, staticUrl: pathToFileURL(staticPath).href, rounds };
    for (const bench of kBenchProfiles) {
      const figures = await chromiumFigures(browser, bench, urls);
      rows.push(...figures.rows);
      Object.assign(values, figures.values);
      goals.push(...figures.goals);
    }
  } finally {
    await browser.close();
  }
  console.log(`| | hintview page | static page | ratio |`);
  console.log(`| --- | --- | --- | --- |`);
  for (const row of rows) console.log(row);
  console.log();
  for (const [key, value] of Object.entries(values)) console.log(`${key}=${value}`);
  console.log();
  for (const [goal, met] of goals) console.log(`${met ? 'PASS' : 'FAIL'} ${goal}`);
  return goals.every(([, met]) => met) ? 0 : 1;
}

process.exitCode = await main();
await engineFigures('Firefox ESR', 'firefox', launchFirefox, options());
await engineFigures('WebKitGTK (its clock gives whole milliseconds)', 'webkit', launchWebKit, options());

// ---- Firefox ESR and WebKitGTK: the same figures where their automation gives them (WebDriver
// commands; no trace, no processor slowdown, no phone), printed after Chromium's, without goals of
// their own.
// Their probes run from a copy of each page with the probe in front of its scripts (webdriver.mjs),
// on the same disk. A browser that cannot be started is named with the reason, and the figures of the
// others still come.
async function engineFigures(title, prefix, launch, { page: pagePath, rounds, output }) {
  const staticUrl = pathToFileURL(join(output, 'static-title.html')).href;
  const pageUrl = pathToFileURL(pagePath).href;
  let browser;
  try {
    browser = await launch();
  } catch (error) {
    console.log(`\n${title}: no figures, the browser did not start: ${error.message}`);
    return;
  }
  try {
    const shownTime = async (url, viewer) => {
      const page = await browser.newPage();
      await page.addPreload(drawnProbe(viewer));
      await page.open(url);
      const times = await page.evaluate(`new Promise((resolve) => {
        const paint = () => performance.getEntriesByName('first-contentful-paint')[0];
        const done = () => window.__drawn !== undefined && paint() && (!${viewer} || window.__settled !== undefined);
        const check = () => (!done() ? requestAnimationFrame(check)
          : resolve({ shown: paint().startTime, drawn: window.__drawn, firstScreen: window.__firstScreen ?? null,
            sameTitle: ${kSameTitle} }));
        check();
      })`);
      await page.close();
      return times;
    };
    const pageTimes = [], staticTimes = [];
    for (let round = 0; round < rounds; ++round) {
      pageTimes.push(await shownTime(pageUrl, true));
      staticTimes.push(await shownTime(staticUrl, false));
    }
    const keys = [];
    for (let round = 0; round < rounds; ++round) {
      const page = await browser.newPage();
      await page.addPreload(kKeyProbe);
      await page.open(pageUrl);
      await page.settled();
      for (const key of kSessionKeys) {
        await page.pressAndSettle(key);
        await page.drawn();
      }
      keys.push(...await page.evaluate('window.__keys'));
      await page.close();
    }
    const idlePage = await browser.newPage();
    await countPendingTimers(idlePage);
    await idlePage.open(pageUrl);
    await idlePage.settled();
    for (const key of ['Enter', 'Enter', 'Enter']) await idlePage.pressAndSettle(key);
    await idlePage.drawn();
    const ranBefore = await idlePage.evaluate('window.__timerCallbacksRun()');
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const ran = await idlePage.evaluate('window.__timerCallbacksRun()') - ranBefore;
    const pending = (await pendingTimers(idlePage)).length;
    await idlePage.close();

    const shown = (times) => median(times.map((t) => t.shown));
    const drawn = (times) => median(times.map((t) => t.drawn));
    const titleFirst = pageTimes.filter((t) => t.firstScreen !== null && t.shown >= t.firstScreen && t.sameTitle).length;
    const toSettled = keys.map((k) => k.settled - k.down), toFrame = keys.map((k) => k.frame - k.down);
    console.log(`\n${title}\n`);
    console.log(`| | hintview page | static page | ratio |`);
    console.log(`| --- | --- | --- | --- |`);
    console.log(`| title screen shown (first contentful paint), median of ${rounds} | ${ms(shown(pageTimes))} | ${ms(shown(staticTimes))} | ${(shown(pageTimes) / shown(staticTimes)).toFixed(2)} |`);
    console.log(`| rounds whose first contentful paint came after the page drew its first screen, the program's title | ${titleFirst} of ${rounds} | | |`);
    console.log(`| the first animation frame after that, median | ${ms(drawn(pageTimes))} | ${ms(drawn(staticTimes))} | ${(drawn(pageTimes) / drawn(staticTimes)).toFixed(2)} |`);
    console.log(`| key to settled screen, median / max (${keys.length} keys) | ${ms(median(toSettled))} / ${ms(Math.max(...toSettled))} | | |`);
    console.log(`| key to the next frame after it, median / max | ${ms(median(toFrame))} / ${ms(Math.max(...toFrame))} | | |`);
    console.log(`| waiting at the menu 3 s: timer and frame callbacks run, timers pending | ${ran}, ${pending} | | |`);
    console.log();
    const values = {
      title_shown_ms: shown(pageTimes).toFixed(2), static_shown_ms: shown(staticTimes).toFixed(2),
      title_shown_ratio: (shown(pageTimes) / shown(staticTimes)).toFixed(3), title_first_paint_rounds: titleFirst,
      title_drawn_ms: drawn(pageTimes).toFixed(2), static_drawn_ms: drawn(staticTimes).toFixed(2),
      key_settled_median_ms: median(toSettled).toFixed(2), key_settled_max_ms: Math.max(...toSettled).toFixed(2),
      key_frame_median_ms: median(toFrame).toFixed(2), key_frame_max_ms: Math.max(...toFrame).toFixed(2),
      idle_callbacks_run: ran, idle_timers_pending: pending,
    };
    for (const [key, value] of Object.entries(values)) console.log(`${prefix}_${key}=${value}`);
  } finally {
    await browser.close();
  }
}
