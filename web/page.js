// The page's half of the web platform (screen/web/web_platform.cpp): the display that draws the cells
// on a canvas of its own, the page's layout around it, the keyboard (real keys and, on a touch device,
// keys on the page) handed to the program's key mapping, the screen's text for copying and for screen
// readers, the program's waits and end, and the test hook window.hintview.
//
// Idle is idle: while the program waits for a key nothing here runs until a key comes. The only timer
// is the blink's, and it runs only while a blinking cell is in view.
'use strict';
(function () {
  const kBlinkMilliseconds = 267;  // the PC's text blink: about 1.9 cycles a second
  const kModifierBits = {ctrl: 1, alt: 2, shift: 4, meta: 8};  // as web_platform.cpp reads them
  const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';
  const kSmallestCellWidth = 4;  // device pixels
  // The page's measures in CSS pixels: the margin round the page and between its parts, a key's
  // button (the size a finger hits) and the space between buttons, the key help's largest letters.
  const kMargin = 8, kButton = 44, kButtonGap = 6, kHelpFontSize = 15, kSmallestHelpFontSize = 9;
  // The keys on the page for a touch device: accessible name, key, code, modifiers, visible label.
  const kTouchKeys = [
    ...'1234567890'.split('').map((digit) => [digit, digit, `Digit${digit}`, 0, digit]),
    ...'HNPCX'.split('').map((letter) => [letter, letter.toLowerCase(), `Key${letter}`, 0, letter]),
    ['Enter', 'Enter', 'Enter', 0, 'Enter'],
    ['Backspace', 'Backspace', 'Backspace', 0, '\u2190'],
    ['Esc', 'Escape', 'Escape', 0, 'Esc'],
    ['Ctrl+C', 'c', 'KeyC', kModifierBits.ctrl, '^C'],
  ];

  const screenElement = document.getElementById('screen');
  const canvas = document.getElementById('cells');
  const copyLayer = document.getElementById('copy-layer');
  const keyboard = document.getElementById('keyboard');
  const below = document.getElementById('below');
  const keyHelp = document.getElementById('keys');
  const turnLine = document.getElementById('turn');
  const endedLine = document.getElementById('ended');
  const againButton = document.getElementById('again');
  const touchPanel = document.getElementById('touch-keys');
  const screenText = document.getElementById('screen-text');
  // The canvas's drawing context, made with the first screen: a canvas with a context counts as
  // shown, and the first frame is to show that screen.
  let context = null;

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
  // The key of the keydown the program took last, until its keyup: the text a browser may bring for
  // that same keystroke as an input event is not typed again.
  let takenKey = null;
  let drawPending = false;     // a present not drawn yet
  let colours = [];            // the palette, '#rrggbb' by attribute number
  let glyphs = [];             // the character of every byte, as the screen's code page has it
  let touchLayout = false;     // the page shows its own keys

  // Settled: the program waits (or has ended) with its screen drawn and no key of the page's start
  // still to be typed.
  function settledNow() {
    return (state.waiting || state.ended) && !drawPending && earlyKeys === null;
  }

  function checkSettled() {
    if (settledWaiters.length === 0 || !settledNow()) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    const snapshot = screen();
    waiters.forEach((resolve) => resolve(snapshot));
  }

  // ---- The display: 80x25 cells of a whole, even number of device pixels each way, drawn on a canvas.
  // A changed cell is drawn whole: its background filled over all of it (one rectangle for a run of
  // changed cells of one colour in a row, a full block counting as a cell of its foreground), then
  // its glyph over it: the blocks and box drawing, being rectangles, filled in place, the rest copied
  // from a tile of that glyph in that colour, drawn once on a transparent canvas aside (or, for the
  // first screen alone, drawn in its cell as on a tile; see drawFirstScreen). A cell then never shows
  // anything of its neighbours or of what it held before, and cells alike look alike to the pixel.
  // Letters come from the system's monospace font, each centred in its own tile; the box
  // drawing, blocks and shades are rectangles and pixel patterns, so that they fill the cell exactly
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
  const kBlankGlyphs = new Set([' ', '\u00a0', '\0']);
  // How each character byte is drawn, from the glyph table: not at all, as a cell of its foreground,
  // as rectangles, from a tile.
  const kBlank = 0, kFilled = 1, kRectangles = 2, kTiled = 3;
  let glyphKinds = new Uint8Array(256);
  // The rectangles of each glyph drawn as rectangles (x, y, width, height from the cell's corner, one
  // after the other), for the cell size, made when first needed.
  let glyphRectangles = [];
  // Where each letter starts in its cell, to centre it, for the cell size: measured once a letter. A
  // monospace font gives every ASCII letter the advance of its W, measured with the size; a letter
  // beyond ASCII may come from another font, and is measured on its own.
  const letterOffsets = new Map();

  function letterOffset(target, glyph) {
    const code = glyph.charCodeAt(0);
    if (code > 0x20 && code < 0x7f) return cell.asciiOffset;
    let offset = letterOffsets.get(glyph);
    if (offset === undefined) {
      offset = (cell.width - target.measureText(glyph).width) / 2;
      letterOffsets.set(glyph, offset);
    }
    return offset;
  }

  // Every letter of the glyph table beyond ASCII measured ahead, once the first screen has been shown,
  // so that a screen of letters not drawn before does not wait for their measures.
  function measureLetters() {
    for (let byte = 0; byte < 256; ++byte) {
      if (glyphKinds[byte] === kTiled && !kShades[glyphs[byte]]) letterOffset(context, glyphs[byte]);
    }
  }

  function kindOf(glyph) {
    if (kBlankGlyphs.has(glyph)) return kBlank;
    if (glyph === '█') return kFilled;
    return kBlocks[glyph] || kBoxArms[glyph] ? kRectangles : kTiled;
  }

  function rectanglesOf(byte) {
    let rectangles = glyphRectangles[byte];
    if (rectangles === undefined) {
      const recorder = {rectangles: [], fillStyle: '', fillRect(...rectangle) { this.rectangles.push(...rectangle); }};
      drawGlyph(recorder, glyphs[byte], '', 0, 0);
      rectangles = glyphRectangles[byte] = recorder.rectangles;
    }
    return rectangles;
  }

  // The cell in device pixels, its font, and the measures of its lines, shade dots and cursor.
  const cell = {width: 8, height: 16, font: '', fontSize: 16, baseline: 0, asciiOffset: 0, line: 1, gap: 1, dot: 1,
                cursor: 2};
  // A letter's width and height per pixel of font size, as last measured (first a usual monospace
  // font's).
  const fontScale = {width: 0.602, height: 1.164};
  // What the canvas shows, cell by cell (-1 where nothing was drawn on it yet): the byte and attribute
  // drawn, whether the glyph is hidden by the blink, whether the cursor is on it. The test hook reads
  // the display from this record.
  const drawn = new Int32Array(2000).fill(-1);
  const changedCells = new Int32Array(2000);  // draw()'s own list, kept to make nothing per drawing
  const kOnBlack = 0x800;  // in that list, a cell that needs no background: one never drawn on, black

  // The look of a cell as draw() keeps it: byte | attribute << 8 | 0x10000 when the blink hides its
  // glyph | 0x20000 when the cursor is on it.
  const kHidden = 0x10000, kCursor = 0x20000;

  // The colour a run of backgrounds fills a cell with: its foreground where a full block covers it.
  function fillingOf(key) {
    return (key & kHidden) === 0 && glyphKinds[key & 0xff] === kFilled ? (key >> 8) & 15 : (key >> 12) & 7;
  }

  // The glyph tiles: canvases aside of 32x8 tiles each, one tile per character byte and colour (at
  // most 4,096, sixteen sheets), made when first needed and kept while the cell size stays: a screen
  // of a few colours needs one sheet, a small canvas to make. A tile's place is its sheet's number
  // times the tiles of a sheet plus its slot, -1 before it is made.
  const kTilesAcross = 32, kTilesPerSheet = 32 * 8;
  const tiles = {sheets: [], places: new Int32Array(4096).fill(-1), count: 0};

  function forgetTiles() {
    glyphRectangles = [];
    letterOffsets.clear();
    tiles.sheets = [];
    tiles.places.fill(-1);
    tiles.count = 0;
  }

  function forgetDrawing() {
    drawn.fill(-1);
  }

  function newSheet() {
    const sheet = document.createElement('canvas');
    sheet.width = kTilesAcross * cell.width;
    sheet.height = kTilesPerSheet / kTilesAcross * cell.height;
    const sheetContext = sheet.getContext('2d');
    sheetContext.font = cell.font;
    sheetContext.textBaseline = 'alphabetic';
    // A sheet that loses its drawing loses every tile on it: the screen is drawn again from new tiles.
    sheet.addEventListener('contextrestored', redrawWhole);
    tiles.sheets.push(sheetContext);
    return sheetContext;
  }

  // The tile of character byte `byte` in colour `colour` (an attribute's foreground), drawn first
  // when it is new.
  function tileFor(byte, colour) {
    const look = (colour << 8) | byte;
    let place = tiles.places[look];
    if (place < 0) {
      place = tiles.count++;
      const slot = place % kTilesPerSheet;
      const sheetContext = slot === 0 ? newSheet() : tiles.sheets[tiles.sheets.length - 1];
      drawInCell(sheetContext, byte, colour, (slot % kTilesAcross) * cell.width,
                 Math.floor(slot / kTilesAcross) * cell.height);
      tiles.places[look] = place;
    }
    return place;
  }

  // The glyph of character byte `byte` in colour `colour` drawn on `target` in the cell at `left`,
  // `top`, and nothing of it outside.
  function drawInCell(target, byte, colour, left, top) {
    target.save();
    target.beginPath();
    target.rect(left, top, cell.width, cell.height);
    target.clip();
    drawGlyph(target, glyphs[byte], colours[colour], left, top);
    target.restore();
  }

  // Draws every cell whose byte, attribute, blink phase or cursor changed since it was last drawn, and
  // returns how many it drew.
  function draw() {
    if (glyphs.length === 0) return 0;  // before the program's tables are there
    if (firstCanvas !== null) takeOver();
    if (canvas.width !== 80 * cell.width || canvas.height !== 25 * cell.height) sizeCanvas();
    const count = collectChanged(true);
    paintChanged(context, count, false);
    return count;
  }

  // The cells to draw, into changedCells, and their looks, into `drawn`; returns how many. A canvas
  // given its size is black, so a blank black cell never drawn on it is not drawn. With `makeTiles`,
  // the tiles they need are made, all before any is copied: a sheet drawn on after a copy from it
  // would be copied whole by the browser to keep the copy's pixels.
  // The loops are plain, with nothing made per cell: the first screens are drawn by code the script
  // engine has not optimised yet.
  function collectChanged(makeTiles) {
    const cells = state.cells;
    const hiding = blinkHidden ? 0x80 : 0x100;  // an attribute at or above it has its glyph hidden
    const cursorAt = state.cursorVisible && !state.ended ? (state.cursorRow - 1) * 80 + state.cursorColumn - 1 : -1;
    let count = 0;
    for (let index = 0; index < 2000; ++index) {
      const attribute = cells[2 * index + 1];
      let key = cells[2 * index] | (attribute << 8);
      if (attribute >= hiding) key |= kHidden;
      if (index === cursorAt) key |= kCursor;
      const before = drawn[index];
      if (before === key) continue;
      drawn[index] = key;
      const shown = key & kHidden ? kBlank : glyphKinds[key & 0xff];
      if (before < 0 && shown === kBlank && (key & (kCursor | 0x7000)) === 0) continue;  // blank on black
      // A cell never drawn on is black already: a black background is not filled there.
      changedCells[count++] = before < 0 && fillingOf(key) === 0 ? index | kOnBlack : index;
      if (shown === kTiled && makeTiles) tileFor(key & 0xff, (key >> 8) & 15);
    }
    return count;
  }

  // The first `count` cells of changedCells painted on `target`: their backgrounds, then their glyphs
  // and the cursor, each letter copied from its tile or, `straight`, drawn onto the target itself in
  // its cell, as on a tile: the two look the same to the pixel.
  function paintChanged(target, count, straight) {
    const width = cell.width, height = cell.height;
    let style = -1;  // the colour last filled with
    // The backgrounds, a run of changed cells of one colour in a row at a time.
    for (let i = 0; i < count;) {
      const index = changedCells[i];
      if (index & kOnBlack) {
        ++i;
        continue;
      }
      const colour = fillingOf(drawn[index]);
      let end = i + 1;
      while (end < count && changedCells[end] === changedCells[end - 1] + 1 && changedCells[end] % 80 !== 0 &&
             fillingOf(drawn[changedCells[end]]) === colour) ++end;
      if (colour !== style) target.fillStyle = colours[style = colour];
      target.fillRect((index % 80) * width, Math.floor(index / 80) * height, (end - i) * width, height);
      i = end;
    }
    // The glyphs and the cursor over them.
    for (let i = 0; i < count; ++i) {
      const index = changedCells[i] & ~kOnBlack;
      const key = drawn[index];
      const left = (index % 80) * width, top = Math.floor(index / 80) * height;
      const shown = key & kHidden ? kBlank : glyphKinds[key & 0xff];
      const colour = (key >> 8) & 15;
      if (shown === kTiled && straight) {
        drawInCell(target, key & 0xff, colour, left, top);
      } else if (shown === kTiled) {
        const place = tiles.places[key & 0xfff];
        const slot = place % kTilesPerSheet;
        target.drawImage(tiles.sheets[Math.floor(place / kTilesPerSheet)].canvas,
                         (slot % kTilesAcross) * width, Math.floor(slot / kTilesAcross) * height, width, height,
                         left, top, width, height);
      } else if (shown === kRectangles) {
        const rectangles = rectanglesOf(key & 0xff);
        if (colour !== style) target.fillStyle = colours[style = colour];
        for (let r = 0; r < rectangles.length; r += 4) {
          target.fillRect(left + rectangles[r], top + rectangles[r + 1], rectangles[r + 2], rectangles[r + 3]);
        }
      }
      if (key & kCursor) {
        if (colour !== style) target.fillStyle = colours[style = colour];
        target.fillRect(left, top + height - 2 * cell.cursor, width, cell.cursor);
      }
    }
  }

  // The first screen has a canvas of its own until the frame that shows it has been drawn: as large
  // as the cells it draws on, from the screen's corner, with its letters drawn straight onto it and
  // no tile sheet to make. The browser makes, clears and copies a canvas on the page's own thread, at
  // a cost that grows with its size, before that frame: the screen's canvas is not even given its
  // size until it is first drawn on (sizeCanvas). Then the screen's canvas is drawn whole, which
  // looks the same to the pixel, and takes its place. The first canvas may hold transparency, as a
  // tile sheet does, and is filled black: a browser may smooth the letters drawn on an opaque canvas
  // with the colour fringes of subpixel smoothing, which the tiles' letters never have.
  let firstCanvas = null;

  function drawFirstScreen(ratio) {
    const count = collectChanged(false);
    if (count === 0) return;  // a black screen: the screen's canvas shows it already
    let rows = 0, columns = 0;
    for (let i = 0; i < count; ++i) {
      const index = changedCells[i] & ~kOnBlack;
      rows = Math.max(rows, Math.floor(index / 80) + 1);
      columns = Math.max(columns, index % 80 + 1);
    }
    firstCanvas = document.createElement('canvas');
    firstCanvas.id = 'first-cells';
    firstCanvas.setAttribute('aria-hidden', 'true');
    firstCanvas.width = columns * cell.width;
    firstCanvas.height = rows * cell.height;
    scaleToDevice(firstCanvas, ratio);
    canvas.after(firstCanvas);
    const target = firstCanvas.getContext('2d');
    target.fillStyle = colours[0];
    target.fillRect(0, 0, firstCanvas.width, firstCanvas.height);
    target.font = cell.font;
    paintChanged(target, count, true);
    afterNextFrame(draw);
  }

  // The screen's canvas in the first screen's place, with every cell to be drawn on it.
  function takeOver() {
    firstCanvas.remove();
    firstCanvas = null;
    forgetDrawing();
  }

  // The whole screen drawn again, as on a canvas that lost its drawing.
  function redrawWhole() {
    context.font = cell.font;
    forgetTiles();
    forgetDrawing();
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    draw();
  }

  function drawGlyph(target, glyph, colour, left, top) {
    if (kBlankGlyphs.has(glyph)) return;
    const [width, height] = [cell.width, cell.height];
    target.fillStyle = colour;
    const block = kBlocks[glyph];
    if (block) {
      target.fillRect(left + block[0] * width / 2, top + block[1] * height / 2, block[2] * width / 2,
                      block[3] * height / 2);
    } else if (kShades[glyph]) {
      drawShade(target, kShades[glyph], left, top);
    } else if (kBoxArms[glyph]) {
      drawBox(target, kBoxArms[glyph], left, top);
    } else {
      target.fillText(glyph, left + letterOffset(target, glyph), top + cell.baseline);
    }
  }

  // The pattern starts at the cell's corner, so that every shaded cell is alike.
  function drawShade(target, rows, left, top) {
    const dot = cell.dot;
    for (let y = 0; y * dot < cell.height; ++y) {
      for (let x = 0; x * dot < cell.width; ++x) {
        if (rows[y % 2] & (0x80 >> (x % 8))) target.fillRect(left + x * dot, top + y * dot, dot, dot);
      }
    }
  }

  // The lines of a box-drawing glyph from the cell's middle to its edges. A double line is two lines
  // either side of the middle; where two double arms meet, each of their lines stops at the line of
  // the other arm on its own side, which closes the corners outside and leaves them open inside.
  function drawBox(target, arms, left, top) {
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
        if (towards > 0) target.fillRect(middleX + from, y, left + width - middleX - from, line);
        else target.fillRect(left, y, middleX + line - from - left, line);
      }
    }
    for (const [kind, towards, back] of [[down, 1, up], [up, -1, down]]) {
      if (!kind) continue;
      for (const offset of offsets(kind)) {
        const from = start(kind, offset, left_, right, back, across);
        const x = middleX + offset;
        if (towards > 0) target.fillRect(x, middleY + from, line, top + height - middleY - from);
        else target.fillRect(x, top, line, middleY + line - from - top);
      }
    }
  }

  // ---- The layout. The cells are the largest that let the 80x25 screen fit the window: twice as high
  // as wide, as the PC's are on a 4:3 screen, an even number of device pixels each way so that the
  // half blocks fall on whole pixels. On a touch device the page's keys take their room beside the
  // screen or below it, wherever that leaves the larger cells. The key help and the lines below take
  // what room is left, in letters no larger than the screen's; the program never learns of any of it.
  //
  // The window is read from the root element, whose size is the layout viewport's whatever the page
  // holds, so that nothing the page drew before can widen the window it is sized for.

  function isTouchDevice() {
    return matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  }

  // The cell width, in device pixels, for a room of `width` x `height` CSS pixels.
  function cellWidthFor(width, height, ratio) {
    const across = Math.floor(width * ratio / 80);
    const down = Math.floor(height * ratio / 25);
    return Math.max(kSmallestCellWidth, 2 * Math.floor(Math.min(across, down / 2) / 2));
  }

  // Where the keys go, as {cellWidth, panel: null | {beside, columns, width, height}}.
  function plan(view, ratio) {
    const [width, height] = [view.width - 2 * kMargin, view.height - 2 * kMargin];
    if (!touchLayout) return {cellWidth: cellWidthFor(width, height, ratio), panel: null};
    const step = kButton + kButtonGap;
    const count = kTouchKeys.length + 1;  // and the button for the phone's own keyboard
    const perRow = Math.max(1, Math.floor((width + kButtonGap) / step));
    const under = {beside: false, columns: perRow, width, height: Math.ceil(count / perRow) * step - kButtonGap};
    const perColumn = Math.max(1, Math.floor((height + kButtonGap) / step));
    const columns = Math.ceil(count / perColumn);
    const side = {beside: true, columns, width: columns * step - kButtonGap, height};
    const underCells = cellWidthFor(width, height - kMargin - under.height, ratio);
    const sideCells = cellWidthFor(width - kMargin - side.width, height, ratio);
    return sideCells > underCells ? {cellWidth: sideCells, panel: side} : {cellWidth: underCells, panel: under};
  }

  // A length of whole device pixels in CSS pixels, for what need not lie on whole device pixels.
  function cssLength(devicePixels, ratio) {
    return `${devicePixels / ratio}px`;
  }

  // The canvas on whole device pixels. Browsers keep lengths in a 64th of a CSS pixel and cut what is
  // finer, so that a place or size such as 25/3 px falls short of its whole device pixel and the
  // browser resamples the whole canvas; a transform is not cut so. The canvas is laid out at its size
  // in device pixels as CSS pixels, scaled down by the device's ratio, and moved by a transform to a
  // whole device pixel.
  function placeCanvas(ratio, left, top) {
    const [width, height] = [80 * cell.width, 25 * cell.height];
    scaleToDevice(canvas, ratio, width, height);
    screenElement.style.transform = `translate(${left / ratio}px, ${top / ratio}px)`;
    screenElement.style.width = cssLength(width, ratio);
    screenElement.style.height = cssLength(height, ratio);
  }

  // A canvas at the screen's corner, a pixel of it a device pixel once it is `width` x `height`.
  function scaleToDevice(element, ratio, width = element.width, height = element.height) {
    element.style.width = `${width}px`;
    element.style.height = `${height}px`;
    element.style.transform = `scale(${1 / ratio})`;
  }

  function place(element, ratio, left, top, width) {
    element.style.left = cssLength(left, ratio);
    element.style.top = cssLength(top, ratio);
    if (width !== undefined) element.style.width = cssLength(width, ratio);
  }

  // The window as the last fit() read it: it changes only with a resize, which fits the page again.
  let lastView = null;

  // The page laid out for the window; `first` for the first screen, drawn before the program runs.
  function fit(first = false) {
    const root = document.documentElement;
    lastView = {width: root.clientWidth, height: root.clientHeight, ratio: window.devicePixelRatio || 1};
    layOut(lastView, first);
  }

  // A resize that leaves the window as it was (as the first frame's, which the page was fitted to
  // already) costs no layout of its own.
  function resized() {
    const root = document.documentElement;
    const ratio = window.devicePixelRatio || 1;
    if (lastView === null || root.clientWidth !== lastView.width || root.clientHeight !== lastView.height ||
        ratio !== lastView.ratio) fit();
  }

  function layOut(view, first = false) {
    const ratio = window.devicePixelRatio || 1;
    touchLayout = isTouchDevice();
    const {cellWidth, panel} = plan(view, ratio);
    if (cellWidth !== cell.width || cell.font === '') sizeCells(cellWidth);
    const screenWidth = 80 * cell.width;  // device pixels
    const margin = Math.round(kMargin * ratio);
    const besideWidth = panel && panel.beside ? Math.round((panel.width + kMargin) * ratio) : 0;
    const left = Math.max(margin, Math.round((view.width * ratio - besideWidth - screenWidth) / 2));
    placeCanvas(ratio, left, margin);
    placeKeysAndLines(view, ratio, panel, left, margin);
    copyLayer.style.setProperty('--cell-width', `${cell.width / ratio}px`);
    copyLayer.style.setProperty('--cell-height', `${cell.height / ratio}px`);
    // Letters wider than their cells, clipped by them, so that a selection's colour fills each cell.
    copyLayer.style.setProperty('--font-size', `${2 * cell.width / ratio}px`);
    if (first) drawFirstScreen(ratio);
    else draw();
  }

  // The page's keys beside or below the screen at `left`, `top` (device pixels), and the lines below
  // them; at the end the keys give their place to the line of the end.
  function placeKeysAndLines(view, ratio, panel, left, top) {
    const [screenWidth, screenHeight] = [80 * cell.width, 25 * cell.height];
    const margin = Math.round(kMargin * ratio);
    const panelLeft = panel && panel.beside ? left + screenWidth + margin : margin;
    const panelTop = panel && panel.beside ? top : top + screenHeight + margin;
    let next = top + screenHeight + margin;  // the top of what comes below the screen
    if (panel) {
      touchPanel.style.setProperty('--columns', panel.columns);
      place(touchPanel, ratio, panelLeft, panelTop, Math.round(panel.width * ratio));
      if (!panel.beside) next += Math.round((panel.height + kMargin) * ratio);
    }
    const portrait = touchLayout && view.height > view.width;
    if (touchLayout && !portrait) turnLine.dataset.seen = 'yes';
    turnLine.hidden = !portrait || turnLine.dataset.seen === 'yes';
    touchPanel.hidden = !panel || state.ended;
    if (panel && state.ended) placeBelow(view, ratio, panelLeft, Math.round(panel.width * ratio), panelTop);
    else placeBelow(view, ratio, left, screenWidth, next);
  }

  // The lines below the screen (or below the keys), in the screen's width and in letters no larger
  // than the screen's. The key help shrinks to the room left and is left out where even its smallest
  // letters would not fit; the line of the end is always shown, over the screen's foot if need be.
  function placeBelow(view, ratio, left, screenWidth, top) {
    const width = screenWidth / ratio;
    const room = view.height - kMargin - top / ratio;
    const lineHeight = 1.4;
    const linesFor = (text, size) => Math.ceil(text.length * 0.61 * size / width);
    let size = Math.min(kHelpFontSize, cell.fontSize / ratio);
    const fixed = [turnLine, endedLine].filter((line) => !line.hidden);
    const fixedHeight = (fontSize) => fixed.reduce((sum, line) => sum + (linesFor(line.textContent, fontSize) + 0.5) * lineHeight * fontSize, 0);
    const helpHeight = (fontSize) => (linesFor(keyHelp.textContent, fontSize) + 0.5) * lineHeight * fontSize;
    while (size > kSmallestHelpFontSize && fixedHeight(size) + helpHeight(size) > room) size -= 1;
    keyHelp.hidden = state.ended || fixedHeight(size) + helpHeight(size) > room;
    const needed = fixedHeight(size) + (keyHelp.hidden ? 0 : helpHeight(size));
    const shownTop = Math.min(top, Math.round((view.height - needed) * ratio));
    below.style.fontSize = `${size}px`;
    place(below, ratio, left, Math.max(0, shownTop), screenWidth);
  }

  // A new cell size: its lines, dots and font, with tiles and a screen drawn afresh.
  function sizeCells(width) {
    const height = 2 * width;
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
        cell.asciiOffset = (width - measure.width) / 2;
        break;
      }
    }
    cell.font = context.font;
    cell.fontSize = size;
    forgetTiles();
    forgetDrawing();
  }

  // The screen's canvas made the size of the cells, black, to be drawn on whole.
  function sizeCanvas() {
    canvas.width = 80 * cell.width;
    canvas.height = 25 * cell.height;
    // A canvas given a new size forgets its drawing state.
    context.font = cell.font;
    forgetDrawing();
  }

  // `job` in a task of its own, queued now: through the browser's task scheduler where it has one,
  // which hands the job over as it is, else as a message the page sends itself, which the browser
  // copies there and back.
  const postTask = (() => {
    if (window.scheduler && typeof window.scheduler.postTask === 'function') {
      return (job) => { window.scheduler.postTask(job); };
    }
    const channel = new MessageChannel();
    const jobs = [];
    channel.port1.onmessage = () => jobs.shift()();
    return (job) => {
      jobs.push(job);
      channel.port2.postMessage(null);
    };
  })();

  // What the program presents after a keystroke is drawn once the program has done with the
  // keystroke and waits again, in a microtask queued at its first present: the several presents of one
  // keystroke cost one drawing, and that drawing is done in the keystroke's own task, so that the
  // frame after it shows the new screen. Other presents (the first screen, a timed one) are drawn at
  // once. The program counts as settled once its screen is drawn. A screen reader is told the
  // screen's text once that screen has been shown, so that neither the drawing nor the frame that
  // shows it waits for the text's layout.
  let drawQueued = false;
  let endToShow = false;  // the program has ended since the last drawing
  let afterKeystroke = false;  // a keystroke reached the program since the last drawing
  function drawQueuedScreen() {
    drawQueued = false;
    afterKeystroke = false;
    drawNow();
  }
  function drawSoon() {
    drawPending = true;
    if (!afterKeystroke) {
      drawNow();
    } else if (!drawQueued) {
      drawQueued = true;
      queueMicrotask(drawQueuedScreen);
    }
  }

  function drawNow() {
    if (!drawPending) return;
    drawPending = false;
    if (endToShow) {
      // The cursor goes, and the line of the end takes the key help's place, in the window as it was.
      endToShow = false;
      endedLine.hidden = false;
      layOut(lastView);
      againButton.focus();
      afterNextFrame(showText);
    } else if (draw() > 0) {
      // A present that changed nothing on the screen (the program's first, the same as the page's
      // first screen) asks for no frame.
      afterNextFrame(showText);
    }
    document.documentElement.classList.add('started');
    checkSettled();
  }

  // What the sight of a screen does not wait for (the screen's text, the page's lines) is done in a
  // task of its own once the next frame has been drawn.
  let laterJobs = null;
  function afterNextFrame(job) {
    if (laterJobs === null) {
      laterJobs = new Set();
      requestAnimationFrame(() => postTask(() => {
        const jobs = laterJobs;
        laterJobs = null;
        jobs.forEach((later) => later());
      }));
    }
    laterJobs.add(job);
  }

  // ---- The screen's text, twice over: for a screen reader, a live region of one line a row, which
  // reads out the rows that changed (rows of nothing but drawing are kept from it); and for copying,
  // a layer of unseen letters over the canvas, one a cell, which the browser selects as text (with
  // the mouse, or a long press on a phone), hidden from screen readers. The layer is made and brought
  // up to date only when a pointer comes down on the screen, which is before any selection of it, so
  // that a keystroke costs nothing of it.
  let spokenRows = [];
  let layerCells = [];    // the layer's element of each cell, once made
  let layerLetters = [];  // and the letter each shows
  let layerCurrent = false;

  function showText() {
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      let row = '';
      for (let x = 0; x < 80; ++x) row += glyphs[state.cells[2 * (y * 80 + x)]];
      rows.push(row.trimEnd());
    }
    if (spokenRows.length === 0) {
      for (let y = 0; y < 25; ++y) screenText.appendChild(document.createElement('div'));
    }
    rows.forEach((row, y) => {
      if (row === spokenRows[y]) return;
      const line = screenText.children[y];
      line.textContent = row;
      line.setAttribute('aria-hidden', /[\p{L}\p{N}]/u.test(row) ? 'false' : 'true');
    });
    spokenRows = rows;
    layerCurrent = false;
    if (layerCells.length > 0 && selectedCells() !== null) updateLayer();
  }

  function updateLayer() {
    if (layerCurrent) return;
    layerCurrent = true;
    if (layerCells.length === 0) makeLayer();
    for (let index = 0; index < 2000; ++index) {
      const glyph = glyphs[state.cells[2 * index]];
      const letter = kBlankGlyphs.has(glyph) ? ' ' : glyph;
      if (layerLetters[index] === letter) continue;
      layerLetters[index] = letter;
      layerCells[index].textContent = letter;
    }
  }

  function makeLayer() {
    for (let y = 0; y < 25; ++y) {
      const row = document.createElement('div');
      for (let x = 0; x < 80; ++x) layerCells.push(row.appendChild(document.createElement('span')));
      copyLayer.appendChild(row);
    }
  }

  // The cells from the first to the last the selection holds, or null when it holds none of them.
  function selectedCells() {
    const selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
    const range = selection.getRangeAt(0);
    if (!copyLayer.contains(range.commonAncestorContainer) && !range.intersectsNode(copyLayer)) return null;
    const first = cellAt(range.startContainer, range.startOffset, 0);
    const last = cellAt(range.endContainer, range.endOffset, -1);
    return last >= first ? [first, last] : null;
  }

  // The cell a boundary of a range (a node and an offset into it) lies before; `bias` -1 for the cell
  // it lies after.
  function cellAt(node, offset, bias) {
    if (node === copyLayer) return offset * 80 + bias;
    if (!copyLayer.contains(node)) {
      // A selection that starts before the layer or ends after it holds all of it on that side.
      const after = copyLayer.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_FOLLOWING;
      return after ? 1999 : 0;
    }
    const element = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
    if (element.parentElement === copyLayer) {  // a row, and an offset among its cells
      return [...copyLayer.children].indexOf(element) * 80 + offset + bias;
    }
    const row = [...copyLayer.children].indexOf(element.parentElement);
    const index = row * 80 + [...element.parentElement.children].indexOf(element);
    return offset > 0 ? index + 1 + bias : index + bias;
  }

  // The selected cells' text as the screen shows it: a line a row, without its trailing blanks.
  function selectedText() {
    const cells = selectedCells();
    if (cells === null) return null;
    const lines = [];
    for (let row = Math.floor(cells[0] / 80); row <= Math.floor(cells[1] / 80); ++row) {
      let line = '';
      for (let index = Math.max(cells[0], row * 80); index <= Math.min(cells[1], row * 80 + 79); ++index) {
        const glyph = glyphs[state.cells[2 * index]];
        line += kBlankGlyphs.has(glyph) ? ' ' : glyph;
      }
      lines.push(line.trimEnd());
    }
    return lines.join('\n');
  }

  function copyEvent(event) {
    const text = selectedText();
    if (text === null) return;
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  }

  function clearSelection() {
    if (selectedCells() !== null) document.getSelection().removeAllRanges();
  }

  // ---- Keys. The names go through the program's own buffer: ccall would take a call made while the
  // program is suspended in its wait for the start of another asynchronous call.
  const encoder = new TextEncoder();
  // Keys that come while the first screen is shown and the program is not running yet, typed once it
  // runs. Nothing is kept from the browser meanwhile: a key's default there is the browser's own (a
  // reload, a shortcut), which the program's mapping would leave to it anyway, or the text it types
  // in the keys' field, which the field's input event then does not type again.
  let earlyKeys = [];
  function typeKey(key, code, modifiers) {
    if (earlyKeys !== null) {
      earlyKeys.push([key, code, modifiers]);
      return false;
    }
    const names = encoder.encode(key + '\0' + code + '\0');
    const at = Module._hintview_key_names(names.length);
    if (at === 0) return false;
    Module.HEAPU8.set(names, at);
    const taken = Module._hintview_key(at, at + encoder.encode(key).length + 1, modifiers) === 1;
    if (taken) {
      afterKeystroke = true;
      clearSelection();
    }
    return taken;
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? kModifierBits.ctrl : 0) | (event.altKey ? kModifierBits.alt : 0) |
           (event.shiftKey ? kModifierBits.shift : 0) | (event.metaKey ? kModifierBits.meta : 0);
  }

  // Every keydown goes to the program's mapping; what it takes is kept from the browser, the rest
  // (reload, close, zoom, the developer tools) is the browser's. Ctrl+C copies while screen text is
  // selected, and is the break key otherwise.
  function keyEvent(event) {
    takenKey = null;
    if (event.isComposing) return;
    const copying = event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'c';
    if (copying && selectedCells() !== null) return;
    if (earlyKeys !== null) {
      // Before the program runs: kept for it and left to the browser, whose text for it in the keys'
      // field is then not typed again.
      typeKey(event.key, event.code, modifiersOf(event));
      takenKey = event.key;
      return;
    }
    if (!typeKey(event.key, event.code, modifiersOf(event))) return;
    takenKey = event.key;
    event.preventDefault();
    event.stopPropagation();
  }

  // Whether an input event brings the text of the keystroke `key` (its own, which a browser that
  // brings it anyway after a taken keydown, as an automated one does, must not type twice).
  function belongsTo(event, key) {
    if (key === 'Enter') return event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph';
    if (key === 'Backspace') return event.inputType === 'deleteContentBackward';
    return event.data === key;
  }

  // A phone's keyboard sends "Unidentified" keydowns and brings its text by input events instead; so
  // do input methods. The text reaches the program as typed characters.
  function inputEvent(event) {
    const textarea = event.target;
    if (event.isComposing) return;
    const own = takenKey !== null && belongsTo(event, takenKey);
    takenKey = null;
    textarea.value = '';
    if (own) return;
    if (event.inputType === 'deleteContentBackward') {
      typeKey('Backspace', 'Backspace', 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      typeKey('Enter', 'Enter', 0);
    } else if (typeof event.data === 'string') {
      for (const character of event.data) typeKey(character, '', 0);
    }
  }

  function compositionEnd(event) {
    for (const character of event.data || '') typeKey(character, '', 0);
    event.target.value = '';
  }

  // The page's own keys: a tap types the key as its keydown would, and takes the focus from nothing,
  // so that the phone's keyboard stays closed unless the player opened it (the last button).
  function makeTouchKeys() {
    const button = (name, label, action) => {
      const element = document.createElement('button');
      element.type = 'button';
      element.textContent = label;
      element.setAttribute('aria-label', name);
      element.addEventListener('click', action);
      touchPanel.appendChild(element);
    };
    for (const [name, key, code, modifiers, label] of kTouchKeys) {
      button(name, label, () => typeKey(key, code, modifiers));
    }
    button('Keyboard', 'Kbd', () => keyboard.focus());
    const keepFocus = (event) => event.preventDefault();
    touchPanel.addEventListener('pointerdown', keepFocus);
    touchPanel.addEventListener('mousedown', keepFocus);
  }

  // A click on the screen gives the keys' field the focus, unless it made a selection to copy; on a
  // touch device a tap does not, as the field would bring up the phone's keyboard.
  function screenClick() {
    if (!touchLayout && selectedCells() === null) keyboard.focus();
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
    if (!onLoad) fit();
    if (!onLoad && !touchLayout) keyboard.focus();
    Module.ccall('hintview_run', null, [], [], {async: true});
    if (earlyKeys !== null) {
      const keys = earlyKeys;
      earlyKeys = null;
      for (const [key, code, modifiers] of keys) typeKey(key, code, modifiers);
      checkSettled();
    }
  }

  function hasBlinkingCells(cells) {
    for (let at = 1; at < 4000; at += 2) if (cells[at] >= 0x80) return true;
    return false;
  }

  // One audio context for the page, made at the first bell; a page that cannot sound goes on silent.
  let audio = null;
  let bellTone = null;  // the tone of the last bell, until it ends
  function endTone(tone) {
    tone.onended = null;
    try {
      tone.stop();
    } catch (error) {
      // Stopped already.
    }
    tone.disconnect();
    if (bellTone === tone) bellTone = null;
  }

  function ringBell() {
    try {
      if (audio === null) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume().catch(() => {});
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(audio.destination);
      // A tone that cannot play (a suspended or failed audio device) never ends by itself: the next
      // bell ends it, so that bells never pile up.
      if (bellTone !== null) endTone(bellTone);
      bellTone = tone;
      tone.onended = () => endTone(tone);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    } catch (error) {
      // A page without sound still runs.
    }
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
    bell: ringBell,
    ended(status) {
      setBlinkTimer(false);
      state.ended = true;
      state.exitStatus = status;
      state.waiting = false;
      endToShow = true;
      drawSoon();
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
        const key = Math.max(0, drawn[y * 80 + x]);
        const attribute = (key >> 8) & 0xff;
        row.push({char: glyphs[key & 0xff], fg: colours[attribute & 15], bg: colours[(attribute >> 4) & 7],
                  blink: attribute >= 0x80, hidden: (key & kHidden) !== 0, cursor: (key & kCursor) !== 0});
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

  // A canvas whose drawing was lost (a reset of the graphics processor, a canvas past the browser's
  // limits) is drawn again whole once it is back, in its font, which the loss forgot.
  function contextRestored() {
    context = canvas.getContext('2d', {alpha: false});
    redrawWhole();
  }

  // The bytes of a base64 text (the first screen's cells, the program), by the engine's own decoder
  // where it has one.
  function bytesOf(base64) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    const binary = atob(base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The first screen, drawn as the page is read: the screen the program presents first, with its
  // palette and glyphs, as the build took them from the program (tools/first_screen). The program,
  // once compiled, starts from the same screen, so that the page's first frame shows it and nothing
  // changes when the program takes over. Keys are taken from now on, wherever the focus is, so that
  // none typed before the program runs is lost.
  function showFirstScreen() {
    const first = JSON.parse(document.getElementById('first-screen').textContent);
    colours = first.palette;
    glyphs = first.glyphs.map((code) => String.fromCodePoint(code));
    glyphKinds = Uint8Array.from(glyphs, kindOf);
    Object.assign(state, {cells: bytesOf(first.cells), cursorRow: first.cursorRow,
                          cursorColumn: first.cursorColumn, cursorVisible: first.cursorVisible});
    context = canvas.getContext('2d', {alpha: false});
    makeTouchKeys();
    fit(true);
    // The lines, the keys and the focus (which the browser shows with a frame of its own) come in the
    // frame after, long before the program waits for its first key.
    afterNextFrame(() => {
      document.documentElement.classList.add('started');
      if (!touchLayout) keyboard.focus();
      measureLetters();
    });
    performance.mark('hintview-first-screen');
    window.addEventListener('keydown', keyEvent);
    window.addEventListener('keyup', () => { takenKey = null; });
    keyboard.addEventListener('input', inputEvent);
    keyboard.addEventListener('compositionend', compositionEnd);
    document.addEventListener('copy', copyEvent);
    screenElement.addEventListener('click', screenClick);
    screenElement.addEventListener('pointerdown', updateLayer, {capture: true});
    againButton.addEventListener('click', () => window.hintview.restart());
    canvas.addEventListener('contextrestored', contextRestored);
    window.addEventListener('resize', resized);
    for (const query of ['(any-pointer: coarse)', '(any-pointer: fine)']) matchMedia(query).addEventListener('change', () => fit());
    afterNextFrame(showText);
  }
  showFirstScreen();

  // The program's runtime (the template of the page's end) starts once the frame that shows the
  // first screen has been drawn and the page has been read, so that neither the rest of the page nor
  // the program's start holds that frame back. A hidden tab draws no frames: there it starts at once.
  const firstScreenShown = new Promise((resolve) => {
    if (document.visibilityState === 'hidden') resolve();
    else afterNextFrame(resolve);
  });
  const pageRead = new Promise((resolve) => {
    if (document.readyState !== 'loading') resolve();
    else document.addEventListener('DOMContentLoaded', resolve, {once: true});
  });
  Promise.all([firstScreenShown, pageRead]).then(() => {
    const runtime = document.createElement('script');
    runtime.text = document.getElementById('runtime').content.querySelector('script').text;
    document.body.appendChild(runtime);
  });

  window.Module = {
    hintviewPage: page,
    // The program's WebAssembly is in the page as base64 (web/move_wasm.mjs), compiled aside: keys
    // typed meanwhile wait for the program.
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(bytesOf(document.getElementById('program').text), imports)
        .then((result) => receive(result.instance, result.module), (reason) => Module.onAbort(reason));
      return {};
    },
    postRun: [() => {
      performance.mark('hintview-runtime-ready');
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
      document.documentElement.classList.add('started');  // the line is shown even before a first screen
      checkSettled();
    },
  };
})();
