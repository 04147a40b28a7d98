// The display: 80x25 cells of a whole, even number of device pixels each way, drawn on the screen's
// canvas. A changed cell is drawn whole: its background filled over all of it (one rectangle for a
// run of changed cells of one colour in a row, a full block counting as a cell of its foreground),
// then its glyph over it: the blocks and box drawing, being rectangles, filled in place, the rest
// copied from its tile (tiles.js) or, for the first screen alone, drawn in its cell as on a tile (see
// drawFirst). A cell then never shows anything of its neighbours or of what it held before, and cells
// alike look alike to the pixel.
function createDisplay({canvas, screenState, cell, glyphs, tiles, frames}) {
  // The canvas's drawing context, made with the first screen (open): a canvas with a context counts
  // as shown, and the first frame is to show that screen.
  let context = null;
  // What the canvas shows, cell by cell (-1 where nothing was drawn on it yet): the byte and
  // attribute drawn, whether the glyph is hidden by the blink, whether the cursor is on it, as
  // byte | attribute << 8 | kHidden | kCursor. The test hook reads the display from this record.
  const drawn = new Int32Array(kScreenCells).fill(-1);
  const kHidden = 0x10000, kCursor = 0x20000;
  const changedCells = new Int32Array(kScreenCells);  // collectChanged()'s list, kept to make nothing per drawing
  const kOnBlack = 0x800;  // in that list, a cell that needs no background: one never drawn on, black
  let blinkHidden = false;  // blinking glyphs are in the dark half of the blink
  let firstCanvas = null;

  // The colour a run of backgrounds fills a cell with: its foreground where a full block covers it.
  function fillingOf(key) {
    return (key & kHidden) === 0 && glyphs.kinds[key & 0xff] === kFilled ? (key >> 8) & 15 : (key >> 12) & 7;
  }

  // Draws every cell whose byte, attribute, blink phase or cursor changed since it was last drawn, and
  // returns how many it drew.
  function draw() {
    if (glyphs.characters.length === 0) return 0;  // before the program's tables are there
    if (firstCanvas !== null) takeOver();
    if (canvas.width !== kScreenColumns * cell.width || canvas.height !== kScreenRows * cell.height) sizeCanvas();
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
    const cells = screenState.cells, kinds = glyphs.kinds;
    const hiding = blinkHidden ? 0x80 : 0x100;  // an attribute at or above it has its glyph hidden
    const cursorAt = screenState.cursorCell();
    let count = 0;
    for (let index = 0; index < kScreenCells; ++index) {
      const attribute = cells[2 * index + 1];
      let key = cells[2 * index] | (attribute << 8);
      if (attribute >= hiding) key |= kHidden;
      if (index === cursorAt) key |= kCursor;
      const before = drawn[index];
      if (before === key) continue;
      drawn[index] = key;
      const shown = key & kHidden ? kBlank : kinds[key & 0xff];
      if (before < 0 && shown === kBlank && (key & (kCursor | 0x7000)) === 0) continue;  // blank on black
      // A cell never drawn on is black already: a black background is not filled there.
      changedCells[count++] = before < 0 && fillingOf(key) === 0 ? index | kOnBlack : index;
      if (shown === kTiled && makeTiles) tiles.make(key & 0xff, (key >> 8) & 15);
    }
    return count;
  }

  // The first `count` cells of changedCells painted on `target`: their backgrounds, then their glyphs
  // and the cursor, each letter copied from its tile or, `straight`, drawn onto the target itself in
  // its cell, as on a tile: the two look the same to the pixel.
  function paintChanged(target, count, straight) {
    const width = cell.width, height = cell.height, colours = glyphs.colours, kinds = glyphs.kinds;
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
      while (end < count && changedCells[end] === changedCells[end - 1] + 1 && changedCells[end] % kScreenColumns !== 0 &&
             fillingOf(drawn[changedCells[end]]) === colour) ++end;
      if (colour !== style) target.fillStyle = colours[style = colour];
      target.fillRect((index % kScreenColumns) * width, Math.floor(index / kScreenColumns) * height, (end - i) * width,
                      height);
      i = end;
    }
    // The glyphs and the cursor over them.
    for (let i = 0; i < count; ++i) {
      const index = changedCells[i] & ~kOnBlack;
      const key = drawn[index];
      const left = (index % kScreenColumns) * width, top = Math.floor(index / kScreenColumns) * height;
      const shown = key & kHidden ? kBlank : kinds[key & 0xff];
      const colour = (key >> 8) & 15;
      if (shown === kTiled && straight) {
        glyphs.drawInCell(target, key & 0xff, colour, left, top);
      } else if (shown === kTiled) {
        tiles.copy(target, key & 0xfff, left, top, width, height);
      } else if (shown === kRectangles) {
        const rectangles = glyphs.rectanglesOf(key & 0xff);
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
  function drawFirst(ratio) {
    const count = collectChanged(false);
    if (count === 0) return;  // a black screen: the screen's canvas shows it already
    let rows = 0, columns = 0;
    for (let i = 0; i < count; ++i) {
      const index = changedCells[i] & ~kOnBlack;
      rows = Math.max(rows, Math.floor(index / kScreenColumns) + 1);
      columns = Math.max(columns, index % kScreenColumns + 1);
    }
    firstCanvas = document.createElement('canvas');
    firstCanvas.id = 'first-cells';
    firstCanvas.setAttribute('aria-hidden', 'true');
    firstCanvas.width = columns * cell.width;
    firstCanvas.height = rows * cell.height;
    scaleToDevice(firstCanvas, ratio);
    canvas.after(firstCanvas);
    const target = firstCanvas.getContext('2d');
    target.fillStyle = glyphs.colours[0];
    target.fillRect(0, 0, firstCanvas.width, firstCanvas.height);
    target.font = cell.font;
    paintChanged(target, count, true);
    frames.afterNextFrame(draw);
  }

  // The screen's canvas in the first screen's place, with every cell to be drawn on it.
  function takeOver() {
    firstCanvas.remove();
    firstCanvas = null;
    drawn.fill(-1);
  }

  // The whole screen drawn again, as on a canvas that lost its drawing.
  function redrawWhole() {
    context.font = cell.font;
    glyphs.forget();
    tiles.forget();
    drawn.fill(-1);
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    draw();
  }

  // The screen's canvas made the size of the cells, black, to be drawn on whole.
  function sizeCanvas() {
    canvas.width = kScreenColumns * cell.width;
    canvas.height = kScreenRows * cell.height;
    // A canvas given a new size forgets its drawing state.
    context.font = cell.font;
    drawn.fill(-1);
  }

  // A canvas at the screen's corner, a pixel of it a device pixel once it is `width` x `height`.
  function scaleToDevice(element, ratio, width = element.width, height = element.height) {
    element.style.width = `${width}px`;
    element.style.height = `${height}px`;
    element.style.transform = `scale(${1 / ratio})`;
  }

  // The cells as the canvas shows them, from the record of what was drawn, and the place of the
  // 80x25 cells in CSS pixels.
  function describe() {
    const {characters, colours} = glyphs;
    const rows = [];
    for (let y = 0; y < kScreenRows; ++y) {
      const row = [];
      for (let x = 0; x < kScreenColumns; ++x) {
        const key = Math.max(0, drawn[y * kScreenColumns + x]);
        const attribute = (key >> 8) & 0xff;
        row.push({char: characters[key & 0xff], fg: colours[attribute & 15], bg: colours[(attribute >> 4) & 7],
                  blink: attribute >= 0x80, hidden: (key & kHidden) !== 0, cursor: (key & kCursor) !== 0});
      }
      rows.push(row);
    }
    const box = canvas.getBoundingClientRect();
    return {rows, box: {left: box.left, top: box.top, width: box.width, height: box.height}};
  }

  tiles.whenLost(redrawWhole);

  return {
    // The canvas's context, made for the first screen. A canvas whose drawing was lost (a reset of
    // the graphics processor, a canvas past the browser's limits) is drawn again whole once it is
    // back, in its font, which the loss forgot.
    open() {
      context = canvas.getContext('2d', {alpha: false});
      canvas.addEventListener('contextrestored', () => {
        context = canvas.getContext('2d', {alpha: false});
        redrawWhole();
      });
    },
    // A new cell width: tiles and a screen drawn afresh.
    resize(width) {
      cell.size(context, width);
      glyphs.forget();
      tiles.forget();
      drawn.fill(-1);
    },
    // The canvas laid out at its size in device pixels as CSS pixels, scaled down by `ratio`.
    scale(ratio) {
      scaleToDevice(canvas, ratio, kScreenColumns * cell.width, kScreenRows * cell.height);
    },
    draw,
    drawFirst,
    measureLetters() { glyphs.measureLetters(context); },
    get blinkHidden() { return blinkHidden; },
    setBlinkHidden(hidden) { blinkHidden = hidden; },
    describe,
  };
}
