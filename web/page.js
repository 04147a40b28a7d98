// The page's half of the web platform (screen/web/web_platform.cpp): the display that draws the cells
// on a canvas of its own, the keyboard handed to the program's key mapping, the program's waits and
// end, and the test hook window.hintview.
//
// Idle is idle: while the program waits for a key nothing here runs until a key comes. The only timer
// is the blink's, and it runs only while a blinking cell is in view.
'use strict';
(function () {
  const kBlinkMilliseconds = 267;  // the PC's text blink: about 1.9 cycles a second
  const kModifierBits = {ctrl: 1, alt: 2, shift: 4, meta: 8};  // as web_platform.cpp reads them
  const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';
  const kSmallestCellWidth = 4;  // device pixels

  const screenElement = document.getElementById('screen');
  const canvas = document.getElementById('cells');
  const keyboard = document.getElementById('keyboard');
  const endedLine = document.getElementById('ended');
  const againButton = document.getElementById('again');
  const screenText = document.getElementById('screen-text');
  const liveRegion = document.getElementById('spoken');
  const context = canvas.getContext('2d', {alpha: false});

  const state = {
    cells: new Uint8Array(4000),  // the program's own copy of its screen memory
    cursorRow: 1,
    cursorColumn: 1,
    cursorVisible: false,
    ended: false,
    exitStatus: null,
    waiting: false,
  };
  let wakeProgram = null;      // resolves the program's wait for a key
  let settledWaiters = [];
  let blinkTimer = null;
  let blinkHidden = false;
  let keydownTaken = false;    // the last keydown was the program's
  let drawPending = false;     // a present not drawn yet
  let colours = [];            // the palette, '#rrggbb' by attribute number
  let glyphs = [];             // the character of every byte, as the screen's code page has it

  function settledNow() {
    return (state.waiting || state.ended) && !drawPending;
  }

  function checkSettled() {
    if (!settledNow()) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    const snapshot = screen();
    waiters.forEach((resolve) => resolve(snapshot));
  }

  // ---- The display: 80x25 cells of a whole, even number of device pixels each way, drawn on a canvas.
  // Backgrounds are rectangles; letters come from the system's monospace font; the box drawing, blocks
  // and shades are drawn here as rectangles and pixel patterns, so that they fill the cell exactly
  // and join their neighbours without a gap whatever the font.

  // The arms of each box-drawing glyph, up, right, down, left: 0 none, 1 single line, 2 double line.
  const kBoxArms = {
    '│': '1010', '┤': '1011', '╡': '1012', '╢': '2021', '╖': '0021', '╕': '0012', '╣': '2022', '║': '2020',
    '╗': '0022', '╝': '2002', '╜': '2001', '╛': '1002', '┐': '0011', '└': '1100', '┴': '1101', '┬': '0111',
    '├': '1110', '─': '0101', '┼': '1111', '╞': '1210', '╟': '2120', '╚': '2200', '╔': '0220', '╩': '2202',
    '╦': '0222', '╠': '2220', '═': '0202', '╬': '2222', '╧': '1202', '╨': '2101', '╤': '0212', '╥': '0121',
    '╙': '2100', '╘': '1200', '╒': '0210', '╓': '0120', '╫': '2121', '╪': '1212', '┘': '1001', '┌': '0110',
  };
  // The block glyphs as the part of the cell they fill: left, top, width, height in halves.
  const kBlocks = {'█': [0, 0, 2, 2], '▄': [0, 1, 2, 1], '▀': [0, 0, 2, 1], '▌': [0, 0, 1, 2], '▐': [1, 0, 1, 2]};
  // The shades as the PC's font draws them: two rows of eight pixels, repeated (1/4, 1/2, 3/4).
  const kShades = {'░': [0x22, 0x88], '▒': [0x55, 0xaa], '▓': [0xdd, 0x77]};

  // The cell in device pixels, its font, and the measures of its lines, shade dots and cursor.
  const cell = {width: 8, height: 16, font: '', baseline: 0, inset: 0, spacing: 0, line: 1, gap: 1, dot: 1,
                cursor: 2};
  // A letter's width and height per pixel of font size, as last measured (first a usual monospace
  // font's).
  const fontScale = {width: 0.602, height: 1.164};
  let shadePatterns = new Map();  // '<glyph><colour>' -> canvas pattern, for the cell size in use
  let glyphWidths = new Map();    // glyph -> its advance in the font in use, without the spacing
  // What the canvas shows, cell by cell: the byte and attribute drawn, whether the glyph is hidden by
  // the blink, whether the cursor is on it. The test hook reads the display from this record.
  let drawn = [];

  function drawnKey(index) {
    const attribute = state.cells[2 * index + 1];
    const hidden = blinkHidden && attribute >= 0x80;
    const cursor = state.cursorVisible && index === (state.cursorRow - 1) * 80 + state.cursorColumn - 1;
    return state.cells[2 * index] | (attribute << 8) | (hidden ? 0x10000 : 0) | (cursor ? 0x20000 : 0);
  }

  // Draws every cell whose byte, attribute, blink phase or cursor changed since it was last drawn:
  // first the backgrounds, a run of cells of one colour at a time, then the glyphs, where a run of
  // ASCII letters of one colour is one text whose letters are spaced a cell apart. A canvas given its
  // size is black, so a cell never drawn on it needs no black background.
  function draw() {
    if (glyphs.length === 0) return;  // before the program's tables are there
    const changed = [], painted = [];
    for (let index = 0; index < 2000; ++index) {
      const key = drawnKey(index);
      const before = drawn[index];
      if (before === key) continue;
      drawn[index] = key;
      changed.push(index);
      if (before !== undefined || (key & 0x7000) !== 0) painted.push(index);
    }
    const [width, height] = [cell.width, cell.height];
    // Runs of cells side by side on one row for which `same` holds of the first and each other; a
    // cell for which `skip` holds starts none.
    const runs = (cells, same, skip = () => false) => {
      const result = [];
      for (let i = 0; i < cells.length;) {
        if (skip(drawn[cells[i]])) {
          ++i;
          continue;
        }
        let j = i + 1;
        while (j < cells.length && cells[j] === cells[j - 1] + 1 && cells[j] % 80 !== 0 &&
               same(drawn[cells[i]], drawn[cells[j]])) ++j;
        result.push([cells[i], j - i]);
        i = j;
      }
      return result;
    };
    for (const [index, length] of runs(painted, (a, b) => ((a ^ b) & 0x7000) === 0)) {
      context.fillStyle = colours[(drawn[index] >> 12) & 7];
      context.fillRect((index % 80) * width, Math.floor(index / 80) * height, length * width, height);
    }
    const plain = (key) => !(key & 0x10000) && (key & 0xff) > 0x20 && (key & 0xff) < 0x7f;
    // A blank without the cursor shows nothing of its colour: it may join any run of text.
    const blank = (key) => (key & 0xff) === 0x20 && !(key & 0x20000);
    const sameText = (a, b) => plain(a) && (blank(b) || plain(b) && ((a ^ b) & 0xf00) === 0);
    for (const [index, length] of runs(changed, sameText, blank)) {
      const key = drawn[index];
      const [left, top] = [(index % 80) * width, Math.floor(index / 80) * height];
      const foreground = colours[(key >> 8) & 15];
      if (plain(key)) {
        let text = '';
        for (let at = index; at < index + length; ++at) text += glyphs[drawn[at] & 0xff];
        context.fillStyle = foreground;
        context.fillText(text.trimEnd(), left + cell.inset, top + cell.baseline);
      } else if (!(key & 0x10000)) {  // any other glyph is a run of its own
        drawGlyph(glyphs[key & 0xff], foreground, left, top);
      }
      for (let at = index; at < index + length; ++at) {
        if (!(drawn[at] & 0x20000)) continue;
        context.fillStyle = colours[(drawn[at] >> 8) & 15];
        context.fillRect(left + (at - index) * width, top + height - 2 * cell.cursor, width, cell.cursor);
      }
    }
  }

  function drawGlyph(glyph, colour, left, top) {
    if (glyph === ' ' || glyph === '\u00a0' || glyph === '\0') return;
    const [width, height] = [cell.width, cell.height];
    context.fillStyle = colour;
    const block = kBlocks[glyph];
    if (block) {
      context.fillRect(left + block[0] * width / 2, top + block[1] * height / 2, block[2] * width / 2,
                       block[3] * height / 2);
    } else if (kShades[glyph]) {
      context.fillStyle = shadePattern(glyph, colour);
      context.fillRect(left, top, width, height);
    } else if (kBoxArms[glyph]) {
      drawBox(kBoxArms[glyph], left, top);
    } else {
      // Letters of other fonts than the cell's may be wider than the cell.
      context.save();
      context.beginPath();
      context.rect(left, top, width, height);
      context.clip();
      context.fillText(glyph, left + (width - glyphWidth(glyph)) / 2, top + cell.baseline);
      context.restore();
    }
  }

  function glyphWidth(glyph) {
    let measured = glyphWidths.get(glyph);
    if (measured === undefined) {
      context.letterSpacing = '0px';
      measured = context.measureText(glyph).width;
      context.letterSpacing = `${cell.spacing}px`;
      glyphWidths.set(glyph, measured);
    }
    return measured;
  }

  // The pattern is anchored to the canvas, so that shaded cells side by side make one even texture.
  function shadePattern(glyph, colour) {
    const name = glyph + colour;
    let pattern = shadePatterns.get(name);
    if (pattern === undefined) {
      const dot = cell.dot;
      const tile = document.createElement('canvas');
      tile.width = 8 * dot;
      tile.height = 2 * dot;
      const tileContext = tile.getContext('2d');
      tileContext.fillStyle = colour;
      kShades[glyph].forEach((bits, y) => {
        for (let x = 0; x < 8; ++x) if (bits & (0x80 >> x)) tileContext.fillRect(x * dot, y * dot, dot, dot);
      });
      pattern = context.createPattern(tile, 'repeat');
      shadePatterns.set(name, pattern);
    }
    return pattern;
  }

  // The lines of a box-drawing glyph from the cell's middle to its edges. A double line is two lines
  // either side of the middle; where two double arms meet, each of their lines stops at the line of
  // the other arm on its own side, which closes the corners outside and leaves them open inside.
  function drawBox(arms, left, top) {
    const [up, right, down, left_] = [...arms].map(Number);
    const [width, height, line, gap] = [cell.width, cell.height, cell.line, cell.gap];
    const middleX = left + Math.floor((width - line) / 2);
    const middleY = top + Math.floor((height - line) / 2);
    const across = right === 2 || left_ === 2 ? gap : 0;  // how far the horizontal lines lie off the middle
    const along = up === 2 || down === 2 ? gap : 0;       // the same for the vertical lines
    const offsets = (kind) => (kind === 2 ? [-gap, gap] : [0]);
    // Where a line of an arm starts, counted from the middle towards the arm's end: 'side' is the arm
    // across it on the line's side, 'through' whether the crossing arms go on both sides and 'back' the
    // arm opposite.
    const start = (kind, offset, before, after, back, spread) => {
      if (kind === 2) return (offset < 0 ? before : after) ? spread : -spread;
      return before && after && !back ? spread : -spread;
    };
    for (const [kind, towards, back] of [[right, 1, left_], [left_, -1, right]]) {
      if (!kind) continue;
      for (const offset of offsets(kind)) {
        const from = start(kind, offset, up, down, back, along);
        const y = middleY + offset;
        if (towards > 0) context.fillRect(middleX + from, y, left + width - middleX - from, line);
        else context.fillRect(left, y, middleX + line - from - left, line);
      }
    }
    for (const [kind, towards, back] of [[down, 1, up], [up, -1, down]]) {
      if (!kind) continue;
      for (const offset of offsets(kind)) {
        const from = start(kind, offset, left_, right, back, across);
        const x = middleX + offset;
        if (towards > 0) context.fillRect(x, middleY + from, line, top + height - middleY - from);
        else context.fillRect(x, top, line, middleY + line - from - top);
      }
    }
  }

  // The largest cells that fit the window: twice as high as wide, as the PC's are on a 4:3 screen, an
  // even number of device pixels each way so that the half blocks fall on whole pixels. The font is
  // the largest whose letters fit a cell. The program never learns of it.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const space = room();
    const across = Math.floor(space.width * ratio / 80);
    const down = Math.floor(space.height * ratio / 25);
    const width = Math.max(kSmallestCellWidth, 2 * Math.floor(Math.min(across, down / 2) / 2));
    const height = 2 * width;
    if (width !== cell.width || canvas.width !== 80 * width) {
      // The PC's font is 8 pixels wide: one of its pixels is the width of a line and of a shade's dot.
      const pixel = Math.max(1, Math.round(width / 8));
      Object.assign(cell, {width, height, line: pixel, gap: pixel, dot: pixel, cursor: Math.max(1, Math.round(height / 16))});
      // The font's measures scale with its size: a measure at the size its last measures foretell
      // gives the size, which is then checked. Each size measured costs the browser a font to load.
      const guess = Math.max(4, Math.floor(Math.min(width / fontScale.width, height / fontScale.height)));
      context.font = `${guess}px ${kFontFamily}`;
      const unit = context.measureText('W');
      let size = Math.floor(guess * Math.min(width / unit.width,
                                             height / (unit.fontBoundingBoxAscent + unit.fontBoundingBoxDescent)));
      for (;; --size) {
        context.font = `${size}px ${kFontFamily}`;
        const measure = context.measureText('W');
        const tall = measure.fontBoundingBoxAscent + measure.fontBoundingBoxDescent;
        if (size <= 4 || (measure.width <= width && tall <= height)) {
          Object.assign(fontScale, {width: measure.width / size, height: tall / size});
          cell.baseline = Math.round((height - tall) / 2 + measure.fontBoundingBoxAscent);
          cell.inset = (width - measure.width) / 2;
          cell.spacing = width - measure.width;
          break;
        }
      }
      cell.font = context.font;
      canvas.width = 80 * width;
      canvas.height = 25 * height;
      shadePatterns = new Map();
      glyphWidths = new Map();
      drawn = [];
    }
    canvas.style.width = `${80 * width / ratio}px`;
    canvas.style.height = `${25 * height / ratio}px`;
    // The style sheet puts the screen on whole device pixels with these (page.css, #screen).
    screenElement.style.setProperty('--screen-width', canvas.style.width);
    screenElement.style.setProperty('--device-pixel', `${1 / ratio}px`);
    // A canvas given a new size forgets its drawing state.
    context.font = cell.font;
    context.letterSpacing = `${cell.spacing}px`;
    context.textBaseline = 'alphabetic';
    draw();
  }

  function room() {
    const reserved = document.getElementById('keys').offsetHeight + endedLine.offsetHeight + 40;
    return {width: window.innerWidth - 16, height: window.innerHeight - reserved};
  }

  // What the program presents after a keystroke is drawn, and told to a screen reader, in a task of
  // its own right after the keystroke's: a keystroke's task that leaves the page's rendering untouched
  // lets the browser run the tasks queued behind it before its next frame, and the several presents
  // of one keystroke cost one drawing. Other presents (the first screen, a timed one) are drawn at
  // once. The program counts as settled once its screen is drawn.
  const drawTask = new MessageChannel();
  let drawPosted = false;
  let afterKeystroke = false;  // a keystroke reached the program since the last drawing task
  drawTask.port1.onmessage = () => {
    drawPosted = false;
    afterKeystroke = false;
    drawNow();
  };
  function drawSoon() {
    drawPending = true;
    if (!afterKeystroke) {
      drawNow();
    } else if (!drawPosted) {
      drawPosted = true;
      drawTask.port2.postMessage(null);
    }
  }

  function drawNow() {
    if (!drawPending) return;
    drawPending = false;
    draw();
    // The text's layout would hold up the page's first frame; later ones show it with their screen.
    if (spokenRows.length === 0) afterNextFrame(speak);
    else speak();
    checkSettled();
  }

  // What the first sight of the page does not wait for (the text for a screen reader, the focus) is
  // done in a task of its own once the next frame has been drawn.
  const laterTask = new MessageChannel();
  let laterJobs = null;
  laterTask.port1.onmessage = () => {
    const jobs = laterJobs;
    laterJobs = null;
    jobs.forEach((job) => job());
  };
  function afterNextFrame(job) {
    if (laterJobs === null) {
      laterJobs = new Set();
      requestAnimationFrame(() => laterTask.port2.postMessage(null));
    }
    laterJobs.add(job);
  }

  // For a screen reader: the whole screen as text to read at leisure, and a live region that
  // announces the lines that changed.
  let spokenRows = [];
  function speak() {
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      let row = '';
      for (let x = 0; x < 80; ++x) row += glyphs[state.cells[2 * (y * 80 + x)]];
      rows.push(row.trimEnd());
    }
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
    const taken = Module._hintview_key(at, at + encoder.encode(key).length + 1, modifiers) === 1;
    if (taken) afterKeystroke = true;
    return taken;
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? kModifierBits.ctrl : 0) | (event.altKey ? kModifierBits.alt : 0) |
           (event.shiftKey ? kModifierBits.shift : 0) | (event.metaKey ? kModifierBits.meta : 0);
  }

  // Every keydown goes to the program's mapping; what it takes is kept from the browser, the rest
  // (reload, close, zoom, the developer tools) is the browser's.
  function keyEvent(event) {
    keydownTaken = !event.isComposing && typeKey(event.key, event.code, modifiersOf(event));
    if (keydownTaken) {
      event.preventDefault();
      event.stopPropagation();
    }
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

  function setBlinkTimer(blinking) {
    if (blinking && blinkTimer === null && !state.ended) {
      blinkTimer = setInterval(() => {
        blinkHidden = !blinkHidden;
        draw();
      }, kBlinkMilliseconds);
    } else if (!blinking && blinkTimer !== null) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkHidden = false;
      drawSoon();
    }
  }

  function startRun({onLoad = false} = {}) {
    state.ended = false;
    state.exitStatus = null;
    endedLine.hidden = true;
    if (onLoad) afterNextFrame(() => keyboard.focus());
    else keyboard.focus();
    Module.ccall('hintview_run', null, [], [], {async: true});
  }

  function hasBlinkingCells(cells) {
    for (let at = 1; at < 4000; at += 2) if (cells[at] >= 0x80) return true;
    return false;
  }

  // What the program calls (web_platform.cpp).
  const page = {
    present(cells, row, column, visible) {
      state.cells = cells;
      state.cursorRow = row;
      state.cursorColumn = column;
      state.cursorVisible = visible;
      setBlinkTimer(hasBlinkingCells(cells));
      drawSoon();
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
      cells: Array.from(state.cells),
      cursorRow: state.cursorRow,
      cursorColumn: state.cursorColumn,
      cursorVisible: state.cursorVisible,
      ended: state.ended,
      exitStatus: state.exitStatus,
      waiting: state.waiting && wakeProgram !== null,
    };
  }

  // The cells as the canvas shows them, from the display's record of what it drew, and the place of
  // the 80x25 cells in CSS pixels.
  function display() {
    drawNow();
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      const row = [];
      for (let x = 0; x < 80; ++x) {
        const key = drawn[y * 80 + x] ?? 0;
        const attribute = (key >> 8) & 0xff;
        row.push({char: glyphs[key & 0xff], fg: colours[attribute & 15], bg: colours[(attribute >> 4) & 7],
                  blink: attribute >= 0x80, hidden: (key & 0x10000) !== 0, cursor: (key & 0x20000) !== 0});
      }
      rows.push(row);
    }
    const box = canvas.getBoundingClientRect();
    return Promise.resolve({rows, box: {left: box.left, top: box.top, width: box.width, height: box.height}});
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

  // The cells fitted to the window and the font measured once the program is there; nothing is drawn
  // before its first screen.
  function openDisplay() {
    fit();
    const palette = Module._hintview_palette() >> 2;
    colours = Array.from(Module.HEAPU32.subarray(palette, palette + 16),
                         (rgb) => '#' + rgb.toString(16).padStart(6, '0'));
    const table = Module._hintview_glyphs() >> 2;
    glyphs = Array.from(Module.HEAPU32.subarray(table, table + 256), (code) => String.fromCodePoint(code));
    // Keys are taken wherever the focus is, so that none typed before the field has the focus is lost.
    window.addEventListener('keydown', keyEvent);
    keyboard.addEventListener('input', inputEvent);
    keyboard.addEventListener('compositionend', compositionEnd);
    // A tap focuses the hidden text field, which brings up a phone's keyboard.
    screenElement.addEventListener('pointerdown', () => keyboard.focus());
    screenElement.addEventListener('click', () => keyboard.focus());
    againButton.addEventListener('click', () => window.hintview.restart());
    window.addEventListener('resize', fit);
  }

  window.Module = {
    hintviewPage: page,
    // The program's WebAssembly is in the page as base64 (web/move_wasm.mjs), compiled at once: the
    // program then draws its first screen before the page is first shown.
    instantiateWasm(imports, receive) {
      const text = document.getElementById('program').text;
      let bytes;
      if (Uint8Array.fromBase64) {
        bytes = Uint8Array.fromBase64(text);
      } else {
        const binary = atob(text);
        bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      }
      let module;
      try {
        module = new WebAssembly.Module(bytes);
      } catch (error) {
        // A browser that compiles only so much at once on the page's own thread: compiled aside.
        if (!(error instanceof RangeError)) throw error;
        WebAssembly.instantiate(bytes, imports)
          .then((result) => receive(result.instance, result.module), (reason) => Module.onAbort(reason));
        return {};
      }
      const instance = new WebAssembly.Instance(module, imports);
      receive(instance, module);
      return instance.exports;
    },
    postRun: [() => {
      performance.mark('hintview-runtime-ready');
      openDisplay();
      performance.mark('hintview-terminal-open');
      startRun({onLoad: true});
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
