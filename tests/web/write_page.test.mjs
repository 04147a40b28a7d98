// hintview --write-page as a packager's install gives it: the native build installed with its web page
// as the template, the installed command writing the example book's page, and that page opened from
// disk and walked: its first screen, drawn before the program runs, is the book's own title screen,
// which the program then starts from. And ./run --web --book, which writes such a page in the source
// tree.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { launchBrowser } from './lib/engines.mjs';
import { kBookPath, kTitle, onTitle, walkExample } from './lib/example_book.mjs';
import { temporaryFolder } from './lib/processes.mjs';
import { openViewer, places, screenText } from './lib/viewer_page.mjs';

let browser;
let installed;
let written;
before(async () => {
  installed = temporaryFolder('hintview-write-page-');
  execFileSync(process.env.CMAKE_COMMAND ?? 'cmake', ['--install', places.build, '--prefix', installed.folder],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  written = join(installed.folder, 'saltmere.html');
  // As an author types it, in the book's folder.
  execFileSync(join(installed.folder, 'bin/hintview'), ['--write-page', basename(kBookPath), '-o', written],
    { cwd: dirname(kBookPath), stdio: ['ignore', 'inherit', 'inherit'] });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  installed?.remove();
});

test('the install puts the built page in the shared data folder as the template', () => {
  const template = join(installed.folder, 'share/hintview/page-template.html');
  assert.ok(existsSync(template), `${template} is missing`);
  assert.deepEqual(readFileSync(template), readFileSync(places.page));
});

test('the written page\'s first screen is the book\'s title, and the program starts from it', () => {
  const html = readFileSync(written, 'utf8');
  const first = JSON.parse(/<script id="first-screen" type="application\/json">([^<]*)<\/script>/.exec(html)[1]);
  const text = screenText([...Buffer.from(first.cells, 'base64')]);
  assert.ok(text.some((row) => row.includes(`Service for ${kTitle}`)), text.join('\n'));
  assert.match(html, /<script id="book" type="application\/octet-stream">[A-Za-z0-9+/=]{100,}<\/script>/);
});

test('the written page, opened from disk, shows the book and is walked with real keys', async () => {
  const page = await openViewer(browser, written);
  const screen = await page.screen();
  assert.ok(onTitle(screen), screenText(screen.cells).join('\n'));
  const first = await page.evaluate('JSON.parse(document.getElementById("first-screen").textContent).cells');
  assert.deepEqual(screen.cells, [...Buffer.from(first, 'base64')], 'the program starts from the first screen drawn');
  await walkExample(page);
  assert.deepEqual(page.errors, [], 'the page threw');
});

test('./run --web --book builds a page of the book, named from where it is run, and prints its path', async () => {
  const folder = join(places.output, 'run-web-book');
  mkdirSync(folder, { recursive: true });
  const printed = execFileSync(join(places.source, 'run'), ['--web', '--book', kBookPath, '--output', 'saltmere.html'],
    { cwd: folder, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  const path = join(folder, 'saltmere.html');
  assert.equal(printed.trim().split('\n').pop(), path);
  const page = await openViewer(browser, path);
  assert.ok(onTitle(await page.screen()));
  await walkExample(page);
  assert.deepEqual(page.errors, [], 'the page threw');
});
