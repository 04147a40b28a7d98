// The page as a player meets it, opened from file://: it asks no other address for anything; it has
// a title, a language and a visible line naming the keys; a screen reader finds the screen's text; the
// screen takes the focus on load and again on a click, and on a phone a button brings up the
// keyboard, whose text reaches the program; the screen fits the window at a whole number of pixels a cell and
// fits it again on a resize without the program seeing it; the cursor shows only while a line is
// typed; after the end the last screen stays, without a cursor, and a line below it starts the
// program again; text that comes as input right after a taken keystroke is typed; every bell rings
// in one audio context and none is left sounding.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './lib/chromium.mjs';
import { openViewer, pageUrl, pictureCells, screenBox, screenText } from './lib/viewer_page.mjs';
import { cellPixels, readPng } from './lib/png.mjs';
import { emulate, openViewerAs, profileNamed } from './lib/profiles.mjs';
import { kKeyboardShown, tap } from './lib/touch.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const kMenuHeading = 'This is the Embers over Velmard hint section.';

async function toMenu(page) {
  for (const key of ['Enter', 'Enter', 'Enter']) await page.pressAndSettle(key);
}

async function click(page, x, y) {
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }
}

test('the page asks no other address for anything, through the whole walk', async () => {
  const page = await browser.newPage();
  const requests = [];
  browser.listeners.add((message) => {
    if (message.sessionId === page.sessionId && message.method === 'Network.requestWillBeSent') {
      requests.push(message.params.request.url);
    }
  });
  await page.send('Network.enable');
  await page.open(pageUrl());
  await page.settled();
  for (const key of ['Enter', 'Enter', 'Enter', '3', 'Enter', 'H', 'Enter', 'X', 'Enter']) await page.pressAndSettle(key);
  assert.equal((await page.screen()).ended, true);
  assert.ok(requests.includes(pageUrl()), `the page's own request is seen: ${requests.join(', ')}`);
  const elsewhere = requests.filter((url) => url !== pageUrl() && !/^(data|blob):/.test(url));
  assert.deepEqual(elsewhere, []);
});

test('the page has a title, a language and a visible line naming the keys', async () => {
  const page = await openViewer(browser);
  const facts = await page.evaluate(`({
    title: document.title, lang: document.documentElement.lang,
    keyLines: [...document.querySelectorAll('body *')].filter((e) => e.checkVisibility()
      && e.children.length === 0 && /Ctrl\\+C/.test(e.textContent) && /Enter/.test(e.textContent)).length,
  })`);
  assert.ok(facts.title.length > 0, 'a title');
  assert.match(facts.lang, /^[a-z]{2}/, 'a language');
  assert.ok(facts.keyLines > 0, 'a visible line names Enter and Ctrl+C');
});

test('a screen reader finds the text on the screen', async () => {
  const page = await openViewer(browser);
  await toMenu(page);
  await page.drawn();
  await page.send('Accessibility.enable');
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const names = nodes.map((node) => `${node.name?.value ?? ''} ${node.value?.value ?? ''}`);
  assert.ok(names.some((name) => name.includes(kMenuHeading)), 'the menu\'s heading is in the accessibility tree');
  assert.ok(names.some((name) => name.includes('Please enter selection:')), 'the prompt is in the accessibility tree');
});

test('the screen takes the focus once shown, and again on a click after losing it; keys reach the program wherever the focus is', async () => {
  const page = await openViewer(browser);
  await page.drawn();
  const focused = 'document.hasFocus() && document.activeElement !== document.body';
  assert.equal(await page.evaluate(focused), true, 'focused on load');
  await page.evaluate('document.activeElement.blur(), document.activeElement === document.body');
  assert.deepEqual((await page.pressAndSettle('Enter')).cells, pictureCells('brisel.bsv'), 'keys reach the program');
  const box = await screenBox(page);
  await click(page, box.left + box.width / 2, box.top + box.height / 2);
  assert.equal(await page.evaluate(focused), true, 'focused after a click on the screen');
});

test('on a phone the keyboard button brings up the keyboard, and its typed text reaches the program', async () => {
  const page = await openViewer(browser);
  await emulate(page, profileNamed('phone 412x915 at 2.625'));
  await toMenu(page);
  await page.evaluate('document.activeElement.blur()');
  await tap(page, 'Keyboard');
  assert.equal(await page.evaluate(kKeyboardShown), true,
    'the button focuses a field that takes text, so the phone shows its keyboard');
  // A phone's keyboard names no key: its keydown is "Unidentified" and the text comes as input.
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Unidentified', windowsVirtualKeyCode: 229 });
  await page.send('Input.insertText', { text: '7' });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Unidentified', windowsVirtualKeyCode: 229 });
  const screen = await page.settled();
  assert.match(screenText(screen.cells)[screen.cursorRow - 1], /selection: 7$/);
});

test('the screen fits the window at a whole number of pixels a cell, also after a resize, unseen by the program', async () => {
  const page = await openViewer(browser);
  await toMenu(page);
  const before = await page.screen();
  const sizes = [];
  for (const [width, height] of [[1280, 800], [700, 420], [1920, 1080], [1000, 700]]) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    await page.drawn();
    const box = await screenBox(page);
    const [cellWidth, cellHeight] = [box.width / 80, box.height / 25];
    assert.ok([box.left, box.top, cellWidth, cellHeight].every(Number.isInteger),
      `${width}x${height}: cells on whole pixels ${JSON.stringify(box)}`);
    assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= width && box.top + box.height <= height,
      `${width}x${height}: the screen lies inside the window ${JSON.stringify(box)}`);
    sizes.push(cellWidth);
  }
  assert.ok(sizes[2] > sizes[1], `a larger window gives larger cells: ${sizes.join(', ')}`);
  const afterwards = await page.screen();
  assert.deepEqual(afterwards, before, 'the program saw nothing of the resizes');
  assert.match(screenText((await page.pressAndSettle('9')).cells).at(afterwards.cursorRow - 1), /selection: 9$/);
});

// The colours in the cell at the cursor's place, and whether screen memory holds a blank there.
async function cursorCell(page) {
  await page.drawn();
  const screen = await page.screen();
  const cell = (screen.cursorRow - 1) * 80 + screen.cursorColumn - 1;
  const pixels = cellPixels(readPng(await page.screenshot()), await screenBox(page), cell);
  const colours = new Set();
  for (let y = 0; y < pixels.height; ++y) for (let x = 0; x < pixels.width; ++x) colours.add(pixels.at(x, y));
  return { visible: screen.cursorVisible, blank: screen.cells[2 * cell] === 0x20, colours: colours.size };
}

test('the cursor shows only while a line is typed', async () => {
  const page = await openViewerAs(browser, profileNamed('desktop 1280x800 at 1'));
  assert.deepEqual(await cursorCell(page), { visible: false, blank: true, colours: 1 }, 'none on the title screen');
  await toMenu(page);
  assert.deepEqual(await cursorCell(page), { visible: true, blank: true, colours: 2 }, 'one at the menu\'s prompt');
});

test('after the end the last screen stays and the line below it starts the program again', async () => {
  const page = await openViewer(browser);
  const title = await page.screen();
  for (const key of ['Enter', 'Enter', 'Enter', 'X', 'Enter']) await page.pressAndSettle(key);
  const end = await page.screen();
  assert.equal(end.ended, true);
  await page.drawn();
  const { rows } = await page.display();
  const shown = rows.map((row) => row.map(({ char }) => (/^[\x20-\x7e]$/.test(char) ? char : '?')).join('').trimEnd());
  assert.deepEqual(shown, screenText(end.cells), 'the display still shows the last screen');
  const again = await page.evaluate(`(() => {
    const line = [...document.querySelectorAll('button, a, [role=button]')]
      .find((e) => e.checkVisibility() && /again/i.test(e.textContent));
    if (!line) return null;
    const r = line.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, below: r.top };
  })()`);
  assert.ok(again, 'a visible control offers to start again');
  const box = await screenBox(page);
  assert.ok(again.below >= box.top + box.height, 'it lies below the 80x25 screen');
  await click(page, again.x, again.y);
  const restarted = await page.settled();
  assert.deepEqual([restarted.ended, restarted.cells], [false, title.cells], 'the program starts afresh');
  assert.deepEqual((await page.pressAndSettle('Enter')).cells, pictureCells('brisel.bsv'), 'and takes keys');
});

// The prompt's row at the menu after `events` (Input.dispatchKeyEvent and Input.insertText calls).
async function typedAtMenu(events) {
  const page = await openViewer(browser);
  await toMenu(page);
  for (const [method, params] of events) await page.send(method, params);
  const screen = await page.settled();
  await page.close();
  return screenText(screen.cells)[screen.cursorRow - 1];
}

test('text that comes as input after a keystroke the page took is typed; the keystroke\'s own text is not typed twice', async () => {
  const down = (key, text) => ['Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', key, code: `Digit${key}`,
    windowsVirtualKeyCode: key.charCodeAt(0), text, unmodifiedText: text }];
  const up = (key) => ['Input.dispatchKeyEvent', { type: 'keyUp', key, code: `Digit${key}`, windowsVirtualKeyCode: key.charCodeAt(0) }];
  const insert = (text) => ['Input.insertText', { text }];
  for (const [name, events, expected] of [
    ['a keystroke, then a phone keyboard\'s text', [down('3', '3'), up('3'), insert('1')], /selection: 31$/],
    ['text while the key is still down', [down('3', '3'), insert('1'), up('3')], /selection: 31$/],
    ['the keystroke\'s own text brought as input', [down('3'), insert('3'), up('3')], /selection: 3$/],
  ]) {
    assert.match(await typedAtMenu(events), expected, name);
  }
});

test('after the end no cursor is drawn', async () => {
  const page = await openViewer(browser);
  for (const key of ['Enter', 'Enter', 'Enter', 'X', 'Enter']) await page.pressAndSettle(key);
  assert.equal((await page.screen()).ended, true);
  await page.drawn();
  const { rows } = await page.display();
  assert.deepEqual(rows.flatMap((row, y) => row.flatMap((cell, x) => (cell.cursor ? [[y + 1, x + 1]] : []))), []);
});

// An audio context that counts its kind's contexts and its tones not ended; `playing` false for a
// device that never plays (its clock stands still and no tone ever ends by itself).
function countingAudio(playing) {
  return `(() => {
    const Real = window.AudioContext;
    window.audioCounts = { contexts: 0, open: 0, tones: 0 };
    const counts = window.audioCounts;
    window.AudioContext = class extends Real {
      constructor(...args) { super(...args); ++counts.contexts; ++counts.open; if (!${playing}) this.suspend(); }
      close() { --counts.open; return super.close(); }
      resume() { return ${playing} ? super.resume() : Promise.reject(new Error('the audio device failed')); }
      createOscillator() {
        const tone = super.createOscillator();
        let live = false;
        const end = () => { if (live) { live = false; --counts.tones; } };
        const start = tone.start.bind(tone), stop = tone.stop.bind(tone);
        tone.start = (...a) => { live = true; ++counts.tones; return start(...a); };
        tone.stop = (...a) => { if (a.length === 0) end(); return stop(...a); };
        tone.addEventListener('ended', end);
        return tone;
      }
    };
  })()`;
}

test('the bell uses one audio context, and bells that cannot sound do not pile up', async () => {
  for (const playing of [true, false]) {
    const page = await browser.newPage();
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: countingAudio(playing) });
    await page.open(pageUrl());
    await page.settled();
    await toMenu(page);
    await page.pressAndSettle('Ctrl+g');
    assert.equal(await page.evaluate('window.audioCounts.contexts'), 1, `playing ${playing}: Ctrl+G rings through the program`);
    await page.evaluate('for (let i = 0; i < 1000; ++i) window.Module.hintviewPage.bell()');
    const counts = await page.evaluate('window.audioCounts');
    assert.deepEqual([counts.contexts, counts.open], [1, 1], `playing ${playing}: one context for 1,001 bells`);
    assert.ok(counts.tones <= 1, `playing ${playing}: ${counts.tones} tones left sounding`);
    await page.close();
  }
});

// Each tone the page's audio contexts start, against their clock: when start and the first stop were
// called and the times they were given (a time before the call's means at once).
const kToneRecorder = `(() => {
  const Real = window.AudioContext;
  const contexts = window.__audioContexts = [];
  const tones = window.__tones = [];
  window.AudioContext = class extends Real {
    constructor(...args) { super(...args); contexts.push(this); }
    createOscillator() {
      const tone = super.createOscillator();
      const record = {};
      const start = tone.start.bind(tone), stop = tone.stop.bind(tone);
      tone.start = (when = 0, ...rest) => {
        Object.assign(record, { startCalled: this.currentTime, start: when });
        tones.push(record);
        return start(when, ...rest);
      };
      tone.stop = (when = 0) => {
        if (record.stopCalled === undefined) Object.assign(record, { stopCalled: this.currentTime, stop: when });
        return stop(when);
      };
      return tone;
    }
  };
})()`;

test('every bell sounds for a moment, the later ones as the first, as the audio clock runs on', async () => {
  const page = await browser.newPage();
  await page.addPreload(kToneRecorder);
  await page.open(pageUrl());
  await page.settled();
  await toMenu(page);
  for (let bell = 1; bell <= 3; ++bell) {
    await page.pressAndSettle('Ctrl+g');
    assert.equal(await page.evaluate('window.__tones.length'), bell, `Ctrl+G rang bell ${bell} through the program`);
    // The next bell comes once this one's tone is over by the audio clock, a while after it.
    const passed = await page.evaluate(`new Promise((resolve) => {
      const [context] = window.__audioContexts;
      const tone = window.__tones.at(-1);
      const until = Math.max(tone.stop ?? 0, tone.stopCalled ?? 0, context.currentTime) + 0.3;
      const deadline = performance.now() + 20000;
      const check = () => {
        if (context.currentTime >= until) resolve(true);
        else if (performance.now() > deadline) resolve(false);
        else setTimeout(check, 20);
      };
      check();
    })`);
    assert.ok(passed, `the audio clock ran on after bell ${bell} (${await page.evaluate('window.__audioContexts[0].state')})`);
  }
  const tones = await page.evaluate('window.__tones');
  assert.equal(await page.evaluate('window.__audioContexts.length'), 1, 'one audio context');
  tones.forEach((tone, i) => {
    assert.ok(tone.stopCalled !== undefined, `bell ${i + 1}: its tone is given its end`);
    const sounding = Math.max(tone.stop, tone.stopCalled) - Math.max(tone.start, tone.startCalled);
    assert.ok(sounding >= 0.05 && sounding <= 2, `bell ${i + 1} sounds for ${sounding.toFixed(3)} s: ${JSON.stringify(tone)}`);
  });
  assert.ok(tones[2].startCalled > tones[0].stop, `the last bell rang after the first was over: ${JSON.stringify(tones)}`);
  assert.deepEqual(page.errors, [], 'the page threw');
  await page.close();
});
