// The page's half of the web platform (screen/web/web_platform.cpp): the terminal library that shows
// the cells, the keyboard handed to the program's key mapping, the program's waits and end, and the
// test hook window.hintview.
//
// Idle is idle: while the program waits for a key nothing here runs until a key comes. The only timer
// is the blink's, and it runs only while a blinking cell is in view.
'use strict';
(function () {
  const kBlinkMilliseconds = 267;  // the PC's text blink: about 1.9 cycles a second
  const kModifierBits = {ctrl: 1, alt: 2, shift: 4, meta: 8};  // as web_platform.cpp reads them
  const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';
  const kSmallestFont = 6;
  const kLargestFont = 64;

  const screenElement = document.getElementById('screen');
  const endedLine = document.getElementById('ended');
  const againButton = document.getElementById('again');
  const screenText = document.getElementById('screen-text');
  const liveRegion = document.getElementById('spoken');

  const state = {
    cells: new Array(4000).fill(0),
    cursorRow: 1,
    cursorColumn: 1,
    cursorVisible: false,
    ended: false,
    exitStatus: null,
    waiting: false,
  };
  let wakeProgram = null;      // resolves the program's wait for a key
  let writesPending = 0;       // bytes handed to the library and not yet parsed
  let settledWaiters = [];
  let blinkTimer = null;
  let blinkHidden = false;
  let term = null;
  let keydownTaken = false;    // the last keydown was the program's

  const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

  function palette() {
    const at = Module._hintview_palette() >> 2;
    return Array.from(Module.HEAPU32.subarray(at, at + 16));
  }

  // The library's own colours play no part in the cells (they come in true colour); its theme is the
  // same palette, so that nothing it draws by itself shows another colour.
  function theme(colours) {
    const ansi = [0, 4, 2, 6, 1, 5, 3, 7];  // ANSI colour n is PC colour ansi[n]
    const names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
    const result = {background: hex(colours[0]), foreground: hex(colours[7]), cursor: hex(colours[7]),
                    cursorAccent: hex(colours[0])};
    names.forEach((name, n) => {
      result[name] = hex(colours[ansi[n]]);
      result['bright' + name[0].toUpperCase() + name.slice(1)] = hex(colours[ansi[n] + 8]);
    });
    return result;
  }

  function settledNow() {
    return (state.waiting || state.ended) && writesPending === 0;
  }

  function checkSettled() {
    if (!settledNow()) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    const snapshot = screen();
    waiters.forEach((resolve) => resolve(snapshot));
  }

  function write(bytes) {
    if (bytes.length === 0) return;
    ++writesPending;
    term.write(bytes, () => {
      --writesPending;
      if (writesPending === 0) speak();
      checkSettled();
    });
  }

  // For a screen reader: the whole screen as text to read at leisure, and a live region that
  // announces the lines that changed. The library's own screen-reader mode refreshes its tree from a
  // timer after every update; this is done at once, with the update.
  let spokenRows = [];
  function speak() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < 25; ++y) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
    // Rows of nothing but drawing (blocks, lines, shades) are not announced.
    const changed = rows.filter((row, y) => row !== spokenRows[y] && /[\p{L}\p{N}]/u.test(row));
    spokenRows = rows;
    screenText.textContent = rows.join('\n');
    if (changed.length > 0) liveRegion.textContent = changed.join('\n');
  }

  // The names go through the program's own buffer: ccall would take a call made while the program
  // is suspended in its wait for the start of another asynchronous call.
  const encoder = new TextEncoder();
  function typeKey(key, code, modifiers) {
    const names = encoder.encode(key + '\0' + code + '\0');
    const at = Module._hintview_key_names(names.length);
    if (at === 0) return false;
    Module.HEAPU8.set(names, at);
    return Module._hintview_key(at, at + encoder.encode(key).length + 1, modifiers) === 1;
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? kModifierBits.ctrl : 0) | (event.altKey ? kModifierBits.alt : 0) |
           (event.shiftKey ? kModifierBits.shift : 0) | (event.metaKey ? kModifierBits.meta : 0);
  }

  // Every keydown goes to the program's mapping; what it takes is kept from the browser, the rest
  // (reload, close, zoom, the developer tools) is the browser's. The library itself never sees a key.
  function keyEvent(event) {
    if (event.type !== 'keydown') return false;
    keydownTaken = !event.isComposing && typeKey(event.key, event.code, modifiersOf(event));
    if (keydownTaken) {
      event.preventDefault();
      event.stopPropagation();
    }
    return false;
  }

  // A phone's keyboard sends "Unidentified" keydowns and brings its text by input events instead; so
  // do input methods. The text reaches the program as typed characters.
  function inputEvent(event) {
    const textarea = event.target;
    if (event.isComposing) return;
    // The text of a keystroke the program took already; a browser that brings it anyway (an
    // automated one does) must not type it twice.
    if (keydownTaken) {
      keydownTaken = false;
      textarea.value = '';
      return;
    }
    if (event.inputType === 'deleteContentBackward') {
      typeKey('Backspace', 'Backspace', 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      typeKey('Enter', 'Enter', 0);
    } else if (typeof event.data === 'string') {
      for (const character of event.data) typeKey(character, '', 0);
    }
    textarea.value = '';
  }

  function compositionEnd(event) {
    for (const character of event.data || '') typeKey(character, '', 0);
    event.target.value = '';
  }

  // The largest font size whose 80x25 cells fit the window; the library keeps every cell a whole
  // number of device pixels, so the glyphs stay crisp at any size. The program never learns of it.
  // The size is found from the font's own measure, so that the library is given one size only: each
  // size it is given costs it a glyph cache, filled while the page is idle.
  function fontSizeFor(room) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${kFontFamily}`;
    const metrics = context.measureText('W');
    const width = metrics.width / 100;
    const height = (metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) / 100;
    const size = Math.floor(Math.min(room.width / 80 / width, room.height / 25 / height));
    return Math.max(kSmallestFont, Math.min(kLargestFont, size));
  }

  function room() {
    const reserved = document.getElementById('keys').offsetHeight + endedLine.offsetHeight + 40;
    return {width: window.innerWidth - 16, height: window.innerHeight - reserved};
  }

  // The cell the library draws at the font size set, in device pixels, as its canvas renderer works
  // it out from the font's measure; each cell is made an even number of device pixels wide and high
  // (a pixel of letter spacing or of line height where the font's is odd), so that the half blocks
  // and the shades' patterns fall on whole pixels.
  function evenCell() {
    const ratio = window.devicePixelRatio || 1;
    const measure = term._core._charSizeService;
    const width = Math.floor(measure.width * ratio);
    const height = Math.ceil(measure.height * ratio);
    const spacing = width % 2;
    const lineHeight = height % 2 === 0 ? 1 : (height + 1.5) / height;
    if (term.options.letterSpacing !== spacing) term.options.letterSpacing = spacing;
    if (term.options.lineHeight !== lineHeight) term.options.lineHeight = lineHeight;
    return {width: (width + spacing) / ratio, height: Math.floor(height * lineHeight) / ratio};
  }

  function fit() {
    const space = room();
    for (let size = fontSizeFor(space); ; --size) {
      if (term.options.fontSize !== size) term.options.fontSize = size;
      const cell = evenCell();
      if (size <= kSmallestFont || (cell.width * 80 <= space.width && cell.height * 25 <= space.height)) break;
    }
    alignToDevicePixels();
  }

  // Centring can put the canvas between two device pixels, which blurs every glyph: the screen is
  // moved back by the fraction.
  function alignToDevicePixels() {
    const ratio = window.devicePixelRatio || 1;
    screenElement.style.left = screenElement.style.top = '0px';
    const at = screenElement.getBoundingClientRect();
    screenElement.style.left = `${Math.round(at.left * ratio) / ratio - at.left}px`;
    screenElement.style.top = `${Math.round(at.top * ratio) / ratio - at.top}px`;
  }

  function setBlinkTimer(blinking) {
    if (blinking && blinkTimer === null && !state.ended) {
      blinkTimer = setInterval(() => {
        blinkHidden = !blinkHidden;
        write(Module.UTF8ToString(Module._hintview_blink(blinkHidden ? 1 : 0)));
      }, kBlinkMilliseconds);
    } else if (!blinking && blinkTimer !== null) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkHidden = false;
    }
  }

  function startRun() {
    state.ended = false;
    state.exitStatus = null;
    endedLine.hidden = true;
    term.focus();
    Module.ccall('hintview_run', null, [], [], {async: true});
  }

  // What the program calls (web_platform.cpp).
  const page = {
    present(bytes, cells, row, column, visible, blinking) {
      state.cells = Array.from(cells);
      state.cursorRow = row;
      state.cursorColumn = column;
      state.cursorVisible = visible;
      write(bytes);
      setBlinkTimer(blinking);
    },
    waitForKey() {
      if (performance.getEntriesByName('hintview-first-wait').length === 0) performance.mark('hintview-first-wait');
      return new Promise((resolve) => {
        state.waiting = true;
        wakeProgram = resolve;
        checkSettled();
      });
    },
    wake() {
      state.waiting = false;
      if (wakeProgram !== null) wakeProgram();
      wakeProgram = null;
    },
    bell() {
      try {
        const audio = new AudioContext();
        const tone = audio.createOscillator();
        const volume = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = 800;
        volume.gain.value = 0.05;
        tone.connect(volume).connect(audio.destination);
        tone.onended = () => audio.close();
        tone.start();
        tone.stop(audio.currentTime + 0.15);
      } catch (error) {
        // A page without sound still runs.
      }
    },
    ended(status) {
      if (blinkHidden) write(Module.UTF8ToString(Module._hintview_blink(0)));
      setBlinkTimer(false);
      state.ended = true;
      state.exitStatus = status;
      state.waiting = false;
      endedLine.hidden = false;
      againButton.focus();
      checkSettled();
    },
  };

  function screen() {
    return {
      cells: state.cells.slice(),
      cursorRow: state.cursorRow,
      cursorColumn: state.cursorColumn,
      cursorVisible: state.cursorVisible,
      ended: state.ended,
      exitStatus: state.exitStatus,
      waiting: state.waiting && wakeProgram !== null,
    };
  }

  function colourOf(cell, foreground) {
    const isRgb = foreground ? cell.isFgRGB() : cell.isBgRGB();
    const isDefault = foreground ? cell.isFgDefault() : cell.isBgDefault();
    const value = foreground ? cell.getFgColor() : cell.getBgColor();
    const colours = theme(palette());
    if (isRgb) return hex(value);
    if (isDefault) return foreground ? colours.foreground : colours.background;
    const ansi = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
    const name = ansi[value % 8];
    return value >= 8 ? colours['bright' + name[0].toUpperCase() + name.slice(1)] : colours[name];
  }

  // The cells as the library holds them for display, once it has taken every update written.
  function display() {
    return new Promise((resolve) => term.write('', () => resolve(displayedCells())));
  }

  function displayedCells() {
    const buffer = term.buffer.active;
    const cell = buffer.getNullCell();
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      const row = [];
      for (let x = 0; x < 80; ++x) {
        line.getCell(x, cell);
        row.push({char: cell.getChars() || ' ', fg: colourOf(cell, true), bg: colourOf(cell, false),
                  blink: cell.isBlink() !== 0});
      }
      rows.push(row);
    }
    return {rows};
  }

  window.hintview = {
    screen,
    display,
    settled() {
      return new Promise((resolve) => {
        settledWaiters.push(resolve);
        checkSettled();
      });
    },
    restart() {
      if (state.ended) startRun();
    },
  };

  function openTerminal() {
    term = new Terminal({
      cols: 80,
      rows: 25,
      scrollback: 0,
      cursorBlink: false,
      cursorStyle: 'underline',
      cursorInactiveStyle: 'underline',
      customGlyphs: true,
      drawBoldTextInBrightColors: false,
      minimumContrastRatio: 1,
      fontFamily: kFontFamily,
      fontSize: fontSizeFor(room()),
      theme: theme(palette()),
    });
    term.attachCustomKeyEventHandler(keyEvent);
    term.open(screenElement);
    // The size is settled before the canvas renderer comes, which makes a glyph cache for each size.
    fit();
    term.loadAddon(new CanvasAddon.CanvasAddon());
    term.textarea.addEventListener('input', inputEvent);
    term.textarea.addEventListener('compositionend', compositionEnd);
    // A tap focuses the library's hidden text field, which brings up a phone's keyboard.
    screenElement.addEventListener('pointerdown', () => term.focus());
    screenElement.addEventListener('click', () => term.focus());
    againButton.addEventListener('click', () => window.hintview.restart());
    window.addEventListener('resize', fit);
    alignToDevicePixels();
  }

  window.Module = {
    hintviewPage: page,
    postRun: [() => {
      performance.mark('hintview-runtime-ready');
      openTerminal();
      performance.mark('hintview-terminal-open');
      startRun();
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // A fault inside the program (it cannot be started again without the page): the screen stays,
    // and the line below it says so.
    onAbort: () => {
      setBlinkTimer(false);
      state.ended = true;
      state.waiting = false;
      endedLine.firstChild.textContent = 'The viewer stopped on an internal error: reload the page to start it again. ';
      againButton.hidden = true;
      endedLine.hidden = false;
      checkSettled();
    },
  };
})();
