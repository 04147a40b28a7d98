// The screen's tables, as the program gives them (the palette, '#rrggbb' by attribute number, and the
// character of every byte, as the screen's code page has it), and each glyph's shape in a cell.
// Letters come from the system's monospace font, centred in the cell; the box drawing, blocks and
// shades are rectangles and pixel patterns, so that they fill the cell exactly and join their
// neighbours without a gap whatever the font.
function createGlyphs(cell) {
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

  let colours = [];
  let characters = [];
  const kinds = new Uint8Array(256);  // how each byte is drawn: kBlank, kFilled, kRectangles, kTiled
  // The rectangles of each glyph drawn as rectangles (x, y, width, height from the cell's corner, one
  // after the other), for the cell size, made when first needed.
  let glyphRectangles = [];

  function kindOf(glyph) {
    if (kBlankGlyphs.has(glyph)) return kBlank;
    if (glyph === '█') return kFilled;
    return kBlocks[glyph] || kBoxArms[glyph] ? kRectangles : kTiled;
  }

  function setTables(palette, codes) {
    colours = palette;
    characters = codes.map((code) => String.fromCodePoint(code));
    characters.forEach((glyph, byte) => { kinds[byte] = kindOf(glyph); });
  }

  function rectanglesOf(byte) {
    let rectangles = glyphRectangles[byte];
    if (rectangles === undefined) {
      const recorder = {rectangles: [], fillStyle: '', fillRect(...rectangle) { this.rectangles.push(...rectangle); }};
      drawGlyph(recorder, characters[byte], '', 0, 0);
      rectangles = glyphRectangles[byte] = recorder.rectangles;
    }
    return rectangles;
  }

  // Every letter of the table beyond ASCII measured ahead on `context`, so that a screen of letters
  // not drawn before does not wait for their measures.
  function measureLetters(context) {
    for (let byte = 0; byte < 256; ++byte) {
      if (kinds[byte] === kTiled && !kShades[characters[byte]]) cell.letterOffset(context, characters[byte]);
    }
  }

  // The glyph of character byte `byte` in colour `colour` (an attribute's foreground) drawn on
  // `target` in the cell at `left`, `top`, and nothing of it outside.
  function drawInCell(target, byte, colour, left, top) {
    target.save();
    target.beginPath();
    target.rect(left, top, cell.width, cell.height);
    target.clip();
    drawGlyph(target, characters[byte], colours[colour], left, top);
    target.restore();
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
      target.fillText(glyph, left + cell.letterOffset(target, glyph), top + cell.baseline);
    }
  }

  // The pattern starts at the cell's corner, so that every shaded cell is alike.
  function drawShade(target, rows, left, top) {
    const [width, height, dot] = [cell.width, cell.height, cell.dot];
    for (let y = 0; y * dot < height; ++y) {
      for (let x = 0; x * dot < width; ++x) {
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

  return {
    get colours() { return colours; },
    get characters() { return characters; },
    kinds,
    setTables,
    // A byte's letter as text: a space for a blank glyph.
    letterOf(byte) {
      const glyph = characters[byte];
      return kBlankGlyphs.has(glyph) ? ' ' : glyph;
    },
    rectanglesOf,
    measureLetters,
    drawInCell,
    // Shapes and letters made for a cell size that is gone.
    forget() {
      glyphRectangles = [];
      cell.forgetLetters();
    },
  };
}
