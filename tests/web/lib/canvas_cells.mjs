// What any correct drawing of a cell screen shows, checked on the page's canvas: every cell of one
// character and attribute (and blink phase and cursor) looks like every other, pixel for pixel, and a
// blank shows only its background. Read in the page, from the canvas's own pixels and the display's
// record of the same moment.

const kCanvasFaults = `(async () => {
  const canvas = document.getElementById('cells');
  const { rows } = await window.hintview.display();
  const [width, height] = [canvas.width / 80, canvas.height / 25];
  const all = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const cellData = (x, y) => {
    const data = new Uint8Array(width * height * 4);
    for (let dy = 0; dy < height; ++dy) {
      const from = ((y * height + dy) * canvas.width + x * width) * 4;
      data.set(all.subarray(from, from + width * 4), dy * width * 4);
    }
    return data;
  };
  const looks = new Map();
  const faults = [];
  const hex = (data, at) => '#' + [0, 1, 2].map((i) => data[at + i].toString(16).padStart(2, '0')).join('');
  rows.forEach((row, y) => row.forEach((cell, x) => {
    const data = cellData(x, y);
    const blank = (cell.char === ' ' || cell.hidden) && !cell.cursor;
    if (blank) {
      const colours = new Set();
      for (let at = 0; at < data.length; at += 4) colours.add(hex(data, at));
      if (colours.size !== 1 || !colours.has(cell.bg.toLowerCase())) {
        faults.push('row ' + (y + 1) + ', column ' + (x + 1) + ': a blank shows ' + [...colours].join(' ') + ' on ' + cell.bg);
      }
    }
    const key = [cell.char, cell.fg, cell.bg, cell.hidden, cell.cursor].join(' ');
    const first = looks.get(key);
    if (first === undefined) looks.set(key, { data, x, y });
    else if (first.data.some((value, i) => value !== data[i])) {
      faults.push('row ' + (y + 1) + ', column ' + (x + 1) + ' ("' + cell.char + '") differs from row ' + (first.y + 1)
        + ', column ' + (first.x + 1));
    }
  }));
  return faults;
})()`;

// The faults in words, "row R, column C: ...", none when the drawing is right.
export function canvasFaults(page) { return page.evaluate(kCanvasFaults); }
