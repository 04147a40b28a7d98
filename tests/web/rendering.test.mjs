// The glyphs and colours as the page displays them: a page built with a chart of every character byte
// and every attribute byte as its first picture shows each cell's code page 437 glyph in the PC
// palette's colours, blinking where bit 7 says so (read from the display's record, display()); and its
// blocks, shades and box drawing are drawn exactly, in the palette's very colours, joined at the cells'
// edges, at a whole number of pixels a cell, and blinking cells show and hide their glyphs in turn (read
// from screenshots' pixels); and each glyph in each attribute is drawn alike in every cell, at
// fractional device scales and under a phone's text rendering (read from the canvas's pixels).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './lib/chromium.mjs';
import { buildPageWithPictures, openViewer, places, screenBox } from './lib/viewer_page.mjs';
import { canvasFaults } from './lib/canvas_cells.mjs';
import { openViewerAs, profileNamed } from './lib/profiles.mjs';
import { cellPixels, readPng } from './lib/png.mjs';

// The PC's sixteen colours, by palette number.
const kPalette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

// Every byte as a character on the first 256 cells and again in later rounds, each round pairing the
// characters with the attributes shifted on, so that all 256 attributes (16 foregrounds on 8
// backgrounds, with and without blink) appear in every round but the last; the last (the eighth,
// 208 cells) pairs them as the first does, so that those looks are on the screen twice, elsewhere.
function chartCells() {
  const cells = [];
  for (let i = 0; i < 2000; ++i) cells.push(i % 256, (i + 37 * (Math.floor(i / 256) % 7)) % 256);
  return cells;
}

function screenImage(cells) {
  const header = Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]);  // B800h, offset 0, 4,000 bytes
  return Buffer.concat([header, Buffer.from(cells), Buffer.from([0x1a])]);
}

let browser;
let chartPage;
before(async () => {
  chartPage = buildPageWithPictures('chart', {
    'brisel.bsv': screenImage(chartCells()),
    'velmard.bsv': readFileSync(join(places.pictures, 'velmard.bsv')),
  }).page;
  browser = await Browser.launch();
});
after(async () => { await browser?.close(); });

test('every byte shows its code page 437 glyph, every attribute its colours and blink', async () => {
  const glyphs = JSON.parse(execFileSync(places.memoryScreens, ['--glyphs'], { encoding: 'utf8' }));
  const page = await openViewer(browser, chartPage);
  const screen = await page.pressAndSettle('Enter');
  const cells = chartCells();
  assert.deepEqual(screen.cells, cells, 'the chart is in screen memory');
  const { rows } = await page.display();
  assert.equal(rows.length, 25);
  const wrong = [];
  for (let cell = 0; cell < 2000; ++cell) {
    const [byte, attribute] = [cells[2 * cell], cells[2 * cell + 1]];
    const expected = { char: String.fromCodePoint(glyphs[byte]), fg: kPalette[attribute & 15],
      bg: kPalette[(attribute >> 4) & 7], blink: attribute >= 0x80 };
    const shown = rows[Math.floor(cell / 80)][cell % 80];
    const seen = { char: shown.char, fg: shown.fg.toLowerCase(), bg: shown.bg.toLowerCase(), blink: shown.blink };
    if (JSON.stringify(seen) !== JSON.stringify(expected)) {
      wrong.push(`row ${Math.floor(cell / 80) + 1}, column ${cell % 80 + 1} (byte ${byte.toString(16)}h, `
        + `attribute ${attribute.toString(16)}h): shown ${JSON.stringify(seen)}, expected ${JSON.stringify(expected)}`);
    }
  }
  assert.deepEqual(wrong.slice(0, 20), [], `${wrong.length} cells shown wrong`);
  assert.deepEqual(page.errors, [], 'the page threw');
});

// The rows (or columns) of one edge of a cell where the foreground shows.
function edge(pixels, fg, vertical, far) {
  const hits = [];
  const length = vertical ? pixels.width : pixels.height;
  for (let i = 0; i < length; ++i) {
    const colour = vertical ? pixels.at(i, far ? pixels.height - 1 : 0) : pixels.at(far ? pixels.width - 1 : 0, i);
    if (colour === fg) hits.push(i);
  }
  return hits.join(',');
}

// How many lines cross an edge: runs of rows (or columns) in a list of them.
function linesAt(hits) {
  const at = hits.split(',').map(Number);
  return at.filter((place, i) => i === 0 || at[i - 1] !== place - 1).length;
}

function fraction(pixels, test) {
  let count = 0;
  for (let y = 0; y < pixels.height; ++y) for (let x = 0; x < pixels.width; ++x) count += test(x, y, pixels.at(x, y));
  return count / (pixels.width * pixels.height);
}

// What each checked byte must look like in a cell: a fault in words, or null.
const kShapes = {
  // A blank is all background, but for a stray pixel a neighbour's glyph may blend into its edge; a
  // seam between cells would be a whole row or column of a cell.
  0x20: (p, fg, bg) => fraction(p, (x, y, c) => c !== bg) * p.width * p.height <= 3 ? null : 'not all background',
  0xdb: (p, fg) => fraction(p, (x, y, c) => c !== fg) === 0 ? null : 'not all foreground',
  0xdc: (p, fg, bg) => fraction(p, (x, y, c) => c !== (y >= p.height / 2 ? fg : bg)) === 0 ? null : 'not the lower half',
  0xdf: (p, fg, bg) => fraction(p, (x, y, c) => c !== (y < p.height / 2 ? fg : bg)) === 0 ? null : 'not the upper half',
  0xdd: (p, fg, bg) => fraction(p, (x, y, c) => c !== (x < p.width / 2 ? fg : bg)) === 0 ? null : 'not the left half',
  0xde: (p, fg, bg) => fraction(p, (x, y, c) => c !== (x >= p.width / 2 ? fg : bg)) === 0 ? null : 'not the right half',
  ...Object.fromEntries([[0xb0, 0.25], [0xb1, 0.5], [0xb2, 0.75]].map(([byte, share]) => [byte, (p, fg, bg) => {
    if (fraction(p, (x, y, c) => c !== fg && c !== bg) > 0) return 'colours other than its two';
    const shown = fraction(p, (x, y, c) => c === fg);
    return Math.abs(shown - share) <= 0.1 ? null : `${Math.round(shown * 100)} % foreground`;
  }])),
  ...Object.fromEntries([0xc4, 0xcd, 0xb3, 0xba, 0xc5, 0xce].map((byte) => [byte, (p, fg) => {
    const across = [0xc4, 0xcd, 0xc5, 0xce].includes(byte), down = [0xb3, 0xba, 0xc5, 0xce].includes(byte);
    const lines = [0xcd, 0xba, 0xce].includes(byte) ? 2 : 1;
    if (across && (edge(p, fg, false, false) === '' || edge(p, fg, false, false) !== edge(p, fg, false, true))) {
      return 'its line does not reach both sides at the same height';
    }
    if (down && (edge(p, fg, true, false) === '' || edge(p, fg, true, false) !== edge(p, fg, true, true))) {
      return 'its line does not reach top and bottom at the same place';
    }
    if ((across && linesAt(edge(p, fg, false, false)) !== lines) || (down && linesAt(edge(p, fg, true, false)) !== lines)) {
      return `not ${lines === 2 ? 'a double line' : 'a single line'}`;
    }
    return null;
  }])),
};

test('blocks, shades and box drawing are drawn exactly and joined, at a whole number of pixels a cell', async () => {
  const page = await openViewerAs(browser, profileNamed('desktop 1280x800 at 1'), chartPage);
  await page.pressAndSettle('Enter');
  const box = await screenBox(page);
  assert.ok([box.left, box.top, box.width / 80, box.height / 25].every(Number.isInteger),
    `the cells lie on whole pixels: ${JSON.stringify(box)}`);
  await page.drawn();
  const image = readPng(await page.screenshot());
  const cells = chartCells();
  const wrong = [];
  let checked = 0;
  for (let cell = 0; cell < 2000; ++cell) {
    const [byte, attribute] = [cells[2 * cell], cells[2 * cell + 1]];
    const [fg, bg] = [kPalette[attribute & 15], kPalette[(attribute >> 4) & 7]];
    if (!kShapes[byte] || attribute >= 0x80 || fg === bg) continue;  // blinking cells may be hidden
    ++checked;
    const fault = kShapes[byte](cellPixels(image, box, cell), fg, bg);
    if (fault) {
      wrong.push(`row ${Math.floor(cell / 80) + 1}, column ${cell % 80 + 1} (byte ${byte.toString(16)}h, `
        + `attribute ${attribute.toString(16)}h): ${fault}`);
    }
  }
  assert.ok(checked > 40, `only ${checked} cells checked`);
  assert.deepEqual(wrong.slice(0, 20), [], `${wrong.length} of ${checked} cells drawn wrong`);
});

test('blinking cells show their glyph and hide it in turn, on their background', async () => {
  const page = await openViewerAs(browser, profileNamed('desktop 1280x800 at 1'), chartPage);
  await page.pressAndSettle('Enter');
  const box = await screenBox(page);
  const cells = chartCells();
  // Blinking letters whose foreground differs from their background.
  const blinking = [];
  for (let cell = 0; cell < 2000; ++cell) {
    const [byte, attribute] = [cells[2 * cell], cells[2 * cell + 1]];
    if (attribute >= 0x80 && /[A-Z]/.test(String.fromCharCode(byte)) && (attribute & 15) !== ((attribute >> 4) & 7)) {
      blinking.push({ cell, fg: kPalette[attribute & 15], bg: kPalette[(attribute >> 4) & 7] });
    }
  }
  assert.ok(blinking.length > 10, `${blinking.length} blinking letters in the chart`);
  // Each screenshot is one phase: every blinking letter shown, or every one hidden (background only).
  const phases = new Set();
  const deadline = Date.now() + 20_000;
  while (phases.size < 2 && Date.now() < deadline) {
    const image = readPng(await page.screenshot());
    const shown = blinking.map(({ cell, fg, bg }) => {
      const pixels = cellPixels(image, box, cell);
      if (fraction(pixels, (x, y, c) => c === bg) === 1) return 'hidden';
      return fraction(pixels, (x, y, c) => c === fg) > 0 ? 'shown' : 'neither';
    });
    const phase = [...new Set(shown)];
    assert.equal(phase.length, 1, `all blinking cells in one phase, not ${phase.join(' and ')}`);
    assert.notEqual(phase[0], 'neither', 'a blinking cell shows its glyph or its background only');
    phases.add(phase[0]);
  }
  assert.deepEqual([...phases].sort(), ['hidden', 'shown'], 'both phases seen within 20 s');
});

test('every glyph in every attribute is drawn alike wherever it is, at fractional scales and under mobile text rendering', async () => {
  for (const name of ['phone 412x915 at 2.625', 'laptop 1366x768 at 1.5', 'phone 844x390 at 3']) {
    const page = await openViewerAs(browser, profileNamed(name), chartPage);
    await page.pressAndSettle('Enter');
    assert.deepEqual((await canvasFaults(page)).slice(0, 10), [], name);
    await page.close();
  }
});
