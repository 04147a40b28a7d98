// Reads the PNG files Chromium's screenshots give (8 bits per channel, RGB or RGBA, not interlaced)
// into {width, height, pixel(x, y) -> '#rrggbb', rgb(x, y) -> 0xrrggbb, row(x, y, count) -> the bytes
// of `count` pixels from (x, y)}.
import { inflateSync } from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a, b, c) {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filter of each row in place; `stride` bytes a row, `step` bytes a pixel.
function unfilter(data, height, stride, step) {
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = data[y * (stride + 1)];
    const line = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= step ? rows[y * stride + x - step] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= step ? rows[(y - 1) * stride + x - step] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`PNG row ${y}: filter ${filter} is unknown`);
      rows[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return rows;
}

export function readPng(bytes) {
  if (!bytes.subarray(0, 8).equals(kSignature)) throw new Error('no PNG file');
  let width, height, step;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      const [depth, colour, interlace] = [body[8], body[9], body[12]];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) {
        throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace} is not read here`);
      }
      step = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const rows = unfilter(inflateSync(Buffer.concat(data)), height, width * step, step);
  const hex = (value) => value.toString(16).padStart(2, '0');
  return {
    width,
    height,
    pixel(x, y) {
      const at = y * width * step + x * step;
      return `#${hex(rows[at])}${hex(rows[at + 1])}${hex(rows[at + 2])}`;
    },
    rgb(x, y) {
      const at = y * width * step + x * step;
      return (rows[at] << 16) | (rows[at + 1] << 8) | rows[at + 2];
    },
    row(x, y, count) {
      const at = y * width * step + x * step;
      return rows.subarray(at, at + count * step);
    },
  };
}

// The pixels of screen cell `cell` (0 to 1,999, row by row) of a screenshot at one pixel per CSS pixel,
// the cell area at `box`: {width, height, at(x, y)} in the cell's own coordinates.
export function cellPixels(image, box, cell) {
  const [width, height] = [box.width / 80, box.height / 25];
  const [left, top] = [box.left + (cell % 80) * width, box.top + Math.floor(cell / 80) * height];
  return { width, height, at: (x, y) => image.pixel(left + x, top + y) };
}
