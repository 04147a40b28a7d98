// The cell in device pixels, its font and the measures of its lines, shade dots and cursor, and where
// each letter starts in its cell to be centred: all of it set by size() for a cell width, and read
// everywhere else.
function createCell() {
  const measures = {width: 8, height: 16, font: '', fontSize: 16, baseline: 0, asciiOffset: 0, line: 1, gap: 1,
                    dot: 1, cursor: 2};
  // A letter's width and height per pixel of font size, as last measured (first a usual monospace
  // font's).
  const fontScale = {width: 0.602, height: 1.164};
  // Where each letter starts in its cell, for the cell size: measured once a letter. A monospace font
  // gives every ASCII letter the advance of its W, measured with the size; a letter beyond ASCII may
  // come from another font, and is measured on its own.
  const letterOffsets = new Map();

  function letterOffset(target, glyph) {
    const code = glyph.charCodeAt(0);
    if (code > 0x20 && code < 0x7f) return measures.asciiOffset;
    let offset = letterOffsets.get(glyph);
    if (offset === undefined) {
      offset = (measures.width - target.measureText(glyph).width) / 2;
      letterOffsets.set(glyph, offset);
    }
    return offset;
  }

  // A new cell width: its lines, dots and font, measured on `context`, which is left in that font.
  function size(context, width) {
    const height = 2 * width;
    // The PC's font is 8 pixels wide: one of its pixels is the width of a line and of a shade's dot.
    const pixel = Math.max(1, Math.round(width / 8));
    Object.assign(measures, {width, height, line: pixel, gap: pixel, dot: pixel,
                             cursor: Math.max(1, Math.round(height / 16))});
    // The font's measures scale with its size: a measure at the size its last measures foretell
    // gives the size, which is then checked. Each size measured costs the browser a font to load.
    const guess = Math.max(4, Math.floor(Math.min(width / fontScale.width, height / fontScale.height)));
    context.font = `${guess}px ${kFontFamily}`;
    const unit = context.measureText('W');
    let fontSize = Math.floor(guess * Math.min(width / unit.width,
                                               height / (unit.fontBoundingBoxAscent + unit.fontBoundingBoxDescent)));
    for (;; --fontSize) {
      context.font = `${fontSize}px ${kFontFamily}`;
      const measure = context.measureText('W');
      const tall = measure.fontBoundingBoxAscent + measure.fontBoundingBoxDescent;
      if (fontSize <= 4 || (measure.width <= width && tall <= height)) {
        Object.assign(fontScale, {width: measure.width / fontSize, height: tall / fontSize});
        measures.baseline = Math.round((height - tall) / 2 + measure.fontBoundingBoxAscent);
        measures.asciiOffset = (width - measure.width) / 2;
        break;
      }
    }
    measures.font = context.font;
    measures.fontSize = fontSize;
    letterOffsets.clear();
  }

  return {
    get width() { return measures.width; },
    get height() { return measures.height; },
    get font() { return measures.font; },
    get fontSize() { return measures.fontSize; },
    get baseline() { return measures.baseline; },
    get line() { return measures.line; },
    get gap() { return measures.gap; },
    get dot() { return measures.dot; },
    get cursor() { return measures.cursor; },
    size,
    letterOffset,
    forgetLetters() { letterOffsets.clear(); },
  };
}
