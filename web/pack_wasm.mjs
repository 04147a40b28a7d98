// Packs the WebAssembly that emscripten inlined into the page as base64 more tightly: the same bytes
// gzip-compressed before the base64, which makes the page's file less than two thirds as long. The
// page (page.js, instantiateWasm) unpacks it with the browser's own DecompressionStream.
//
//   node pack_wasm.mjs PAGE.html
import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const kPrefix = 'data:application/octet-stream;base64,';
const path = process.argv[2];
const page = readFileSync(path, 'latin1');
// The runtime names the prefix alone too; the WebAssembly is the data address with content.
const found = /"data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/.exec(page);
const wasm = found ? Buffer.from(found[1], 'base64') : Buffer.alloc(0);
if (wasm.length < 8 || wasm.readUInt32BE(0) !== 0x0061736d) {
  console.error(`pack_wasm.mjs: ${path} holds no inlined WebAssembly `
    + '(linked without -sSINGLE_FILE, or packed already).');
  process.exit(1);
}
const [start, end] = [found.index + 1 + kPrefix.length, found.index + found[0].length - 1];
const packed = gzipSync(wasm, { level: 9 }).toString('base64');
writeFileSync(path, page.slice(0, start) + packed + page.slice(end), 'latin1');
