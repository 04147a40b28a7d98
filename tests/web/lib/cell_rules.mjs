// What any correct drawing of an 80x25 cell screen shows, checked on a screenshot's pixels. The
// program's screen memory (screen(): each cell's byte and attribute, and the cursor) says only which
// cells must match, and the PC's palette (screen/pc_palette.h) what their colours are; the page's
// record of what it drew (display()) gives the glyphs' names for the messages. The pixels themselves
// must show that
// - cells of the same character and attribute are alike, pixel for pixel, wherever they are;
// - a blank cell (or one whose colours are the same) holds only its background;
// - the colour most of a cell's pixels have is its background or its foreground, exactly;
// - the screen lies wholly inside the window, on whole device pixels, and at its edges the cells end
//   where the page says the screen ends, and nothing of it shows outside its box;
// - the cells are the largest the window gives room for, and the key help's letters no larger.
//
// A rule's faults are sentences naming the cell (row and column from 1) and what is wrong.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// The page's report of its screen: the display's record, the canvas's place and backing size, the
// window, the page's background and the on-screen keys' box, all in CSS pixels of the layout viewport.
export const kReportExpression = `(async () => {
  const shown = await window.hintview.display();
  const memory = window.hintview.screen();
  const canvas = document.getElementById('cells');
  const rect = (r) => ({ left: r.left, top: r.top, width: r.width, height: r.height });
  const keys = [...document.querySelectorAll('button')].filter((b) => b.id !== 'again' && b.getClientRects().length
    && getComputedStyle(b).visibility !== 'hidden').map((b) => rect(b.getBoundingClientRect()));
  return {
    rows: shown.rows,
    cells: memory.cells,
    // After the end there is no cursor to show, wherever the program left it.
    cursor: memory.cursorVisible && !memory.ended ? (memory.cursorRow - 1) * 80 + memory.cursorColumn - 1 : -1,
    lastCursor: memory.ended ? (memory.cursorRow - 1) * 80 + memory.cursorColumn - 1 : -1,
    box: rect(canvas.getBoundingClientRect()),
    backing: { width: canvas.width, height: canvas.height },
    ratio: devicePixelRatio,
    zoom: visualViewport ? visualViewport.scale : 1,
    inner: { width: innerWidth, height: innerHeight },
    background: getComputedStyle(document.body).backgroundColor,
    keys,
    // Every other part of the page that shows, outside the screen: where it may draw.
    parts: [...document.body.querySelectorAll('*')].filter((e) => !e.contains(canvas) && !canvas.contains(e)
      && !e.closest('#screen') && e.getClientRects().length && e.checkVisibility({ visibilityProperty: true }))
      .map((e) => {
        // An outline (the focus's) is drawn around the box.
        const style = getComputedStyle(e);
        const grow = style.outlineStyle === 'none' ? 0
          : parseFloat(style.outlineWidth) + Math.max(0, parseFloat(style.outlineOffset) || 0);
        const r = e.getBoundingClientRect();
        return { left: r.left - grow, top: r.top - grow, width: r.width + 2 * grow, height: r.height + 2 * grow };
      }),
    // The height of each line of the key help as laid out, mobile text autosizing included.
    helpLines: (() => {
      const help = document.getElementById('keys');
      if (!help || !help.getClientRects().length || getComputedStyle(help).visibility === 'hidden') return [];
      const range = document.createRange();
      range.selectNodeContents(help);
      return [...range.getClientRects()].map((r) => r.height).filter((h) => h > 0);
    })(),
  };
})()`;

// The bytes whose glyph in code page 437 is empty: NUL, the blank and the no-break space.
const kBlankBytes = new Set([0x00, 0x20, 0xff]);
const hex = (rgb) => `#${rgb.toString(16).padStart(6, '0')}`;
const parseColour = (text) => parseInt(text.slice(1), 16);

function cssColour(text) {
  const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(text);
  return m ? (Number(m[1]) << 16) | (Number(m[2]) << 8) | Number(m[3]) : 0;
}

// The PC's sixteen colours as '#rrggbb', read from the table every display takes them from.
export function pcPalette(source) {
  const text = readFileSync(join(source, 'screen/pc_palette.h'), 'utf8');
  const table = text.slice(text.indexOf('kPcPalette'));
  const colours = [...table.matchAll(/\{0x([0-9a-f]{2}), 0x([0-9a-f]{2}), 0x([0-9a-f]{2})\}/gi)]
    .map((m) => `#${m[1]}${m[2]}${m[3]}`.toLowerCase());
  if (colours.length !== 16) throw new Error(`screen/pc_palette.h: ${colours.length} colours read, not 16`);
  return colours;
}

// Each cell as the rules see it: from screen memory its byte, attribute and colours, whether it blinks
// and has the cursor; from the display's record its glyph.
export function cellsOf(report, palette) {
  return Array.from({ length: 2000 }, (_, index) => {
    const [byte, attribute] = [report.cells[2 * index], report.cells[2 * index + 1]];
    return { byte, attribute, char: report.rows[Math.floor(index / 80)][index % 80].char,
      fg: palette[attribute & 15], bg: palette[(attribute >> 4) & 7], blink: attribute >= 0x80,
      cursor: index === report.cursor, lastCursor: index === report.lastCursor };
  });
}

function describeCell(index, shown) {
  const byte = shown.byte.toString(16).padStart(2, '0');
  const char = kBlankBytes.has(shown.byte) ? `blank ${byte}h` : `"${shown.char}" ${byte}h`;
  return `row ${Math.floor(index / 80) + 1}, column ${index % 80 + 1} (${char}, ${shown.fg} on ${shown.bg}`
    + `${shown.blink ? ', blinking' : ''}${shown.cursor ? ', cursor' : ''}`
    + `${shown.lastCursor ? ', where the cursor was when the program ended' : ''})`;
}

// Up to `limit` faults and how many more there were.
function capped(faults, limit = 6) {
  return faults.length <= limit ? faults : [...faults.slice(0, limit), `... and ${faults.length - limit} more`];
}

// The screen's place in device pixels, and the faults of its place and size.
export function placeOfScreen(report, window) {
  const faults = [];
  const scale = report.ratio * report.zoom;
  if (Math.abs(report.zoom - 1) > 1e-6) {
    faults.push(`the page is shown at a zoom of ${report.zoom}: its layout is ${report.inner.width} CSS px wide `
      + `in a window of ${window.width}`);
  }
  const device = {
    left: report.box.left * scale, top: report.box.top * scale,
    width: report.box.width * scale, height: report.box.height * scale,
  };
  const whole = (value) => Math.abs(value - Math.round(value)) < 0.01;
  for (const side of ['left', 'top', 'width', 'height']) {
    if (!whole(device[side])) {
      faults.push(`the screen's ${side} is ${report.box[side]} CSS px, ${device[side].toFixed(3)} device px: `
        + 'not a whole device pixel, so the browser resamples it');
    }
  }
  const place = Object.fromEntries(Object.entries(device).map(([k, v]) => [k, Math.round(v)]));
  place.cellWidth = place.width / 80;
  place.cellHeight = place.height / 25;
  if (!Number.isInteger(place.cellWidth) || !Number.isInteger(place.cellHeight)) {
    faults.push(`the screen is ${place.width}x${place.height} device px: no whole number of pixels a cell`);
  }
  if (report.backing.width !== place.width || report.backing.height !== place.height) {
    faults.push(`the canvas holds ${report.backing.width}x${report.backing.height} pixels shown on `
      + `${place.width}x${place.height} device px: it is resampled`);
  }
  const [windowWidth, windowHeight] = [Math.round(window.width * report.ratio), Math.round(window.height * report.ratio)];
  if (place.left < 0 || place.top < 0 || place.left + place.width > windowWidth
      || place.top + place.height > windowHeight) {
    faults.push(`the screen at ${place.left},${place.top} (${place.width}x${place.height} device px) is not wholly `
      + `inside the window of ${windowWidth}x${windowHeight} device px`);
  }
  return { place, faults };
}

// The faults of the cell size against the room the window gives: a cell larger by the page's step
// (the cells keep their shape, twice as high as wide, an even width so that half blocks fall on whole
// pixels) must not fit. The room is the window less the page's margin of `margin` CSS px each side,
// and less the on-screen keys where they lie beside or below the screen.
export function sizeFaults(report, place, window, margin) {
  const faults = [];
  const { cellWidth: w, cellHeight: h } = place;
  if (h !== 2 * w || w % 2 !== 0) {
    faults.push(`the cells are ${w}x${h} device px: not twice as high as wide with an even width`);
    return faults;
  }
  const room = { width: window.width - 2 * margin, height: window.height - 2 * margin };
  if (report.keys.length) {
    const pad = report.keys.reduce((a, b) => ({
      left: Math.min(a.left, b.left), top: Math.min(a.top, b.top),
      right: Math.max(a.right, b.left + b.width), bottom: Math.max(a.bottom, b.top + b.height),
    }), { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity });
    const box = report.box;
    const overlaps = pad.left < box.left + box.width && pad.right > box.left
      && pad.top < box.top + box.height && pad.bottom > box.top;
    if (overlaps) faults.push('the on-screen keys cover the screen');
    if (pad.top >= box.top + box.height - 1) room.height -= pad.bottom - pad.top + margin;
    else if (pad.left >= box.left + box.width - 1 || pad.right <= box.left + 1) room.width -= pad.right - pad.left + margin;
  }
  // A letter of the key help is no taller than a cell: the screen's letters fill their cells.
  const tallest = Math.max(0, ...report.helpLines);
  if (tallest * report.ratio > h + 0.5) {
    faults.push(`the key help's letters are ${(tallest * report.ratio).toFixed(1)} device px high, larger than the `
      + `screen's cells of ${h}`);
  }
  const larger = w + 2;
  const [roomWidth, roomHeight] = [Math.floor(room.width * report.ratio), Math.floor(room.height * report.ratio)];
  if (80 * larger <= roomWidth && 25 * 2 * larger <= roomHeight) {
    faults.push(`the cells are ${w}x${h} device px, but cells of ${larger}x${2 * larger} fit the room of `
      + `${roomWidth}x${roomHeight} device px (the window less its margins${report.keys.length ? ' and the keys' : ''})`);
  }
  return faults;
}

// The faults of the cells' pixels in `image` (readPng) at `place`, for the cells `shown` (cellsOf).
// Only cells wholly inside the image are looked at.
export function cellFaults(image, place, shown, pageBackground) {
  const { left, top, cellWidth: w, cellHeight: h } = place;
  const none = { alike: [], blank: [], majority: [], edges: [] };
  if (!Number.isInteger(w) || !Number.isInteger(h) || w < 1) return none;
  const origin = (index) => [left + (index % 80) * w, top + Math.floor(index / 80) * h];
  const visible = (index) => {
    const [x, y] = origin(index);
    return x >= 0 && y >= 0 && x + w <= image.width && y + h <= image.height;
  };
  const pixelsOf = (index) => {
    const [x, y] = origin(index);
    const lines = [];
    for (let dy = 0; dy < h; ++dy) lines.push(image.row(x, y + dy, w));
    return Buffer.concat(lines);
  };
  const colourCounts = (index) => {
    const counts = new Map();
    const [x, y] = origin(index);
    for (let dy = 0; dy < h; ++dy) for (let dx = 0; dx < w; ++dx) {
      const c = image.rgb(x + dx, y + dy);
      counts.set(c, (counts.get(c) ?? 0) + 1);
    }
    return counts;
  };
  const alike = [], blank = [], majority = [], edges = [];
  // Character and attribute -> their looks: pixels -> the cells that show them. Blinking cells are
  // all in one phase in one screenshot, so they are alike among themselves.
  const kinds = new Map();
  for (let index = 0; index < 2000; ++index) {
    if (!visible(index)) continue;
    const cell = shown[index];
    const [fg, bg] = [parseColour(cell.fg), parseColour(cell.bg)];
    const pixels = pixelsOf(index);
    const kind = `${cell.byte}|${cell.attribute}|${cell.cursor}`;
    if (!kinds.has(kind)) kinds.set(kind, new Map());
    const looks = kinds.get(kind);
    const look = pixels.toString('base64');
    if (!looks.has(look)) looks.set(look, { pixels, cells: [] });
    looks.get(look).cells.push(index);
    const counts = colourCounts(index);
    if ((kBlankBytes.has(cell.byte) || fg === bg) && !cell.cursor) {
      const others = [...counts].filter(([c]) => c !== bg);
      if (others.length) {
        const stray = others.reduce((n, [, k]) => n + k, 0);
        blank.push(`${describeCell(index, cell)} has ${stray} pixels not of its background, such as ${hex(others[0][0])}`);
      }
    }
    const [top1] = [...counts].sort((a, b) => b[1] - a[1]);
    if (top1[0] !== bg && top1[0] !== fg) {
      majority.push(`${describeCell(index, cell)}: most of its pixels are ${hex(top1[0])}, neither its foreground `
        + 'nor its background');
    }
  }
  // The look most cells of a kind have is taken for the kind's; every other look is a fault.
  for (const looks of kinds.values()) {
    if (looks.size < 2) continue;
    const [usual, ...others] = [...looks.values()].sort((a, b) => b.cells.length - a.cells.length);
    const reference = usual.cells[0];
    for (const other of others) {
      const step = other.pixels.length / (w * h);
      let differ = 0;
      for (let at = 0; at < other.pixels.length; at += step) {
        differ += usual.pixels.compare(other.pixels, at, at + step, at, at + step) !== 0;
      }
      for (const index of other.cells) {
        alike.push(`${describeCell(index, shown[index])} differs in ${differ} of ${w * h} pixels from row `
          + `${Math.floor(reference / 80) + 1}, column ${reference % 80 + 1} (the look of ${usual.cells.length} of the `
          + `${[...looks.values()].reduce((n, l) => n + l.cells.length, 0)} such cells)`);
      }
    }
  }
  alike.sort((a, b) => {
    const at = (text) => text.match(/\d+/g).slice(0, 2).map(Number);
    const [[ra, ca], [rb, cb]] = [at(a), at(b)];
    return ra - rb || ca - cb;
  });
  // At the screen's edges a blank cell of another colour than the page's shows where the cells end.
  const edgeCells = [];
  for (let i = 0; i < 80; ++i) edgeCells.push([i, 'top'], [24 * 80 + i, 'bottom']);
  for (let i = 0; i < 25; ++i) edgeCells.push([i * 80, 'left'], [i * 80 + 79, 'right']);
  for (const [index, side] of edgeCells) {
    const cell = shown[index];
    const bg = parseColour(cell.bg);
    if (!visible(index) || !kBlankBytes.has(cell.byte) || cell.cursor || bg === pageBackground) continue;
    const [x, y] = origin(index);
    const outside = { top: [x, y - 1], bottom: [x, y + h], left: [x - 1, y], right: [x + w, y] }[side];
    if (outside[0] < 0 || outside[1] < 0 || outside[0] >= image.width || outside[1] >= image.height) continue;
    if (image.rgb(...outside) === bg) {
      edges.push(`${describeCell(index, cell)}: its background goes on past the screen's ${side} edge, `
        + `at device pixel ${outside.join(',')}: the screen is not where the page says`);
    }
  }
  return { alike: capped(alike), blank: capped(blank), majority: capped(majority), edges: capped(edges) };
}

// The faults of what lies outside the screen: away from the page's other parts (`report.parts`), every
// pixel is the page's background, so that nothing of the screen shows anywhere but in its box.
export function outsideFaults(image, place, report, pageBackground) {
  const scale = report.ratio * report.zoom;
  // Each part's box in device pixels, two wider each side for the blending of edges between pixels.
  const parts = report.parts.map((r) => [Math.floor(r.left * scale) - 2, Math.floor(r.top * scale) - 2,
    Math.ceil((r.left + r.width) * scale) + 2, Math.ceil((r.top + r.height) * scale) + 2]);
  parts.push([place.left, place.top, place.left + place.width, place.top + place.height]);
  const stray = [];
  for (let y = 0; y < image.height; ++y) {
    const across = parts.filter(([, top, , bottom]) => y >= top && y < bottom);
    for (let x = 0; x < image.width; ++x) {
      const colour = image.rgb(x, y);
      if (colour === pageBackground) continue;
      const covered = across.find(([left, , right]) => x >= left && x < right);
      if (covered) {
        x = covered[2] - 1;
        continue;
      }
      stray.push([x, y, colour]);
      if (stray.length > 1000) break;
    }
    if (stray.length > 1000) break;
  }
  if (stray.length === 0) return [];
  const [x, y, colour] = stray[0];
  return [`${stray.length > 1000 ? 'over 1,000' : stray.length} pixels outside the screen and the page's other parts `
    + `are not its background, the first at device pixel ${x},${y} (${hex(colour)}); the screen is at `
    + `${place.left},${place.top}, ${place.width}x${place.height}`];
}

export { cssColour };
