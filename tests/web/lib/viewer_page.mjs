// Where the web tests find the page and the native programs, and readers of the hook's screens.
// CTest gives the places in the environment (tests/web/CMakeLists.txt); run by hand, a test takes the
// worktree's build-web/hintview.html and build/ folder.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const source = resolve(process.env.HINTVIEW_SOURCE ?? join(dirname(fileURLToPath(import.meta.url)), '../../..'));

export const places = {
  source,
  page: resolve(process.env.HINTVIEW_PAGE ?? join(source, 'build-web/hintview.html')),
  pictures: resolve(process.env.HINTVIEW_PICTURES ?? join(source, 'build/pictures')),
  examples: resolve(process.env.HINTVIEW_EXAMPLES ?? join(source, 'build/examples')),
  build: resolve(process.env.HINTVIEW_BUILD ?? join(source, 'build')),
  memoryScreens: resolve(process.env.MEMORY_SCREENS ?? join(source, 'build/tests/web/memory_screens')),
  output: resolve(process.env.WEB_TEST_OUTPUT ?? join(source, 'build-web-test')),
  scripts: join(source, 'tests/web/key_scripts.txt'),
  exampleScripts: join(source, 'tests/web/example_key_scripts.txt'),
};

export function pageUrl(path = places.page) { return pathToFileURL(path).href; }

// Opens the page in a fresh tab and returns it once the program waits for its first key.
export async function openViewer(browser, path = places.page) {
  const page = await browser.newPage();
  await page.open(pageUrl(path));
  await page.settled();
  return page;
}

// Row `row` (from 1) of screen memory as text, trailing blanks trimmed; bytes beyond ASCII as '?'.
export function rowText(cells, row) {
  let text = '';
  for (let column = 0; column < 80; ++column) {
    const byte = cells[((row - 1) * 80 + column) * 2];
    text += byte >= 0x20 && byte < 0x7f ? String.fromCharCode(byte) : '?';
  }
  return text.trimEnd();
}

export function screenText(cells) {
  return Array.from({ length: 25 }, (_, i) => rowText(cells, i + 1));
}

// The screen memory a whole-screen picture file places (screen_image.h: a seven-byte header, then
// offset 0 and 4,000 bytes).
export function pictureCells(name) {
  const bytes = readFileSync(join(places.pictures, name));
  if (bytes[0] !== 0xfd || bytes.readUInt16LE(3) !== 0 || bytes.readUInt16LE(5) !== 4000) {
    throw new Error(`${name} is no whole-screen picture`);
  }
  return [...bytes.subarray(7, 4007)];
}

// The 80x25 cell area's rectangle in CSS pixels, as the page's display() gives it.
export async function screenBox(page) {
  const { box } = await page.display();
  if (!box) throw new Error('display() gives no box: the cells\' place on the page is unknown');
  return box;
}

// Builds a page of its own that embeds `pictures` ({file name: bytes}) in place of the shipped
// pictures, named `name` under the tests' output folder, and returns its path.
export function buildPageWithPictures(name, pictures) {
  const folder = join(places.output, `${name}-pictures`);
  mkdirSync(folder, { recursive: true });
  for (const [file, bytes] of Object.entries(pictures)) writeFileSync(join(folder, file), bytes);
  mkdirSync(join(places.output, name), { recursive: true });
  const page = join(places.output, name, 'hintview.html');
  execFileSync(join(places.source, 'tools/build-web'), ['--pictures', folder, '--output', page],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  return { page, pictures: folder };
}
