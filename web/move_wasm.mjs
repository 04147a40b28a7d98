// Moves the WebAssembly that emscripten inlined into the page's script as a base64 data address out
// of the script, into a block of data of its own that the browser does not run (<script
// id="program" type="application/octet-stream">). The script engine then never scans those 240 kB
// as a string of the script; the page (web/page/program.js, instantiate) decodes the block and compiles it.
//
//   node move_wasm.mjs PAGE.html
import { readFileSync, writeFileSync } from 'node:fs';

const kPrefix = 'data:application/octet-stream;base64,';
const kBlock = '<script id="program" type="application/octet-stream"></script>';
const path = process.argv[2];
const page = readFileSync(path, 'latin1');
// The runtime names the prefix alone too; the WebAssembly is the data address with content.
const found = /"data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/.exec(page);
const wasm = found ? Buffer.from(found[1], 'base64') : Buffer.alloc(0);
const block = page.indexOf(kBlock);
if (wasm.length < 8 || wasm.readUInt32BE(0) !== 0x0061736d || block < 0) {
  console.error(`move_wasm.mjs: ${path} holds no inlined WebAssembly, or no empty block for it `
    + '(linked without -sSINGLE_FILE or another shell, or moved already).');
  process.exit(1);
}
const [start, end] = [found.index + 1 + kPrefix.length, found.index + found[0].length - 1];
const blockEnd = block + kBlock.length - '</script>'.length;
// The block comes before the runtime's script, so the literal's place is after it.
writeFileSync(path, page.slice(0, blockEnd) + found[1] + page.slice(blockEnd, start) + page.slice(end), 'latin1');
