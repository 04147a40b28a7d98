// The glyphs and colours as the page displays them, read from the display library's buffer: a page
// built with a chart of every character byte and every attribute byte as its first picture shows each
// cell's code page 437 glyph in the PC palette's colours, blinking where bit 7 says so.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './lib/chromium.mjs';
import { openViewer, places } from './lib/viewer_page.mjs';

// The PC's sixteen colours, by palette number.
const kPalette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

// Every byte as a character on the first 256 cells and again in later rounds, each round pairing the
// characters with the attributes shifted on, so that all 256 attributes (16 foregrounds on 8
// backgrounds, with and without blink) appear in every round but the last.
function chartCells() {
  const cells = [];
  for (let i = 0; i < 2000; ++i) cells.push(i % 256, (i + 37 * Math.floor(i / 256)) % 256);
  return cells;
}

function screenImage(cells) {
  const header = Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]);  // B800h, offset 0, 4,000 bytes
  return Buffer.concat([header, Buffer.from(cells), Buffer.from([0x1a])]);
}

let browser;
let chartPage;
before(async () => {
  const pictures = join(places.output, 'chart-pictures');
  mkdirSync(pictures, { recursive: true });
  writeFileSync(join(pictures, 'brisel.bsv'), screenImage(chartCells()));
  copyFileSync(join(places.pictures, 'velmard.bsv'), join(pictures, 'velmard.bsv'));
  mkdirSync(join(places.output, 'chart'), { recursive: true });
  chartPage = join(places.output, 'chart', 'hintview.html');
  execFileSync(join(places.source, 'tools/build-web'), ['--pictures', pictures, '--output', chartPage],
    { stdio: ['ignore', 'ignore', 'inherit'] });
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
