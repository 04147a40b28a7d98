// The glyph tiles: canvases aside of 32x8 tiles each, one tile per character byte and colour (at most
// 256 x 16 = 4,096, sixteen sheets), drawn once on a transparent canvas when first needed and kept
// while the cell size stays: a screen of a few colours needs one sheet, a small canvas to make. A
// tile's place is its sheet's number times the tiles of a sheet plus its slot, -1 before it is made.
// A look is a byte and its colour as `colour << 8 | byte`.
function createTiles(cell, glyphs) {
  const kTilesAcross = 32, kTilesPerSheet = 32 * 8;
  let sheets = [];
  const places = new Int32Array(256 * 16).fill(-1);
  let count = 0;
  let lost = () => {};

  function newSheet() {
    const sheet = document.createElement('canvas');
    sheet.width = kTilesAcross * cell.width;
    sheet.height = kTilesPerSheet / kTilesAcross * cell.height;
    const sheetContext = sheet.getContext('2d');
    sheetContext.font = cell.font;
    sheetContext.textBaseline = 'alphabetic';
    // A sheet that loses its drawing loses every tile on it: the screen is drawn again from new tiles.
    sheet.addEventListener('contextrestored', () => lost());
    sheets.push(sheetContext);
    return sheetContext;
  }

  return {
    // The tile of character byte `byte` in colour `colour` (an attribute's foreground), drawn when
    // it is new.
    make(byte, colour) {
      const look = (colour << 8) | byte;
      if (places[look] >= 0) return;
      const place = count++;
      const slot = place % kTilesPerSheet;
      const sheetContext = slot === 0 ? newSheet() : sheets[sheets.length - 1];
      glyphs.drawInCell(sheetContext, byte, colour, (slot % kTilesAcross) * cell.width,
                        Math.floor(slot / kTilesAcross) * cell.height);
      places[look] = place;
    },
    // The tile of look `look`, made already, copied to `target` in the cell at `left`, `top` of the
    // cell size `width` x `height`.
    copy(target, look, left, top, width, height) {
      const place = places[look];
      const slot = place % kTilesPerSheet;
      target.drawImage(sheets[Math.floor(place / kTilesPerSheet)].canvas,
                       (slot % kTilesAcross) * width, Math.floor(slot / kTilesAcross) * height, width, height,
                       left, top, width, height);
    },
    forget() {
      sheets = [];
      places.fill(-1);
      count = 0;
    },
    // `listener` is called when a sheet has lost its drawing.
    whenLost(listener) {
      lost = listener;
    },
  };
}
