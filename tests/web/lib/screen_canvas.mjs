// The screen's own pixels as one canvas, made in the page (an expression to evaluate there). The page
// draws each row of cells on a canvas of its own, the canvases of #cells from the top; a row never
// drawn on has no pixels of its own and shows the page's black, as this canvas does there.
export const kScreenCanvas = `(() => {
  const rows = [...document.querySelectorAll('#cells canvas')];
  const whole = document.createElement('canvas');
  whole.width = rows[0].width;
  whole.height = rows.reduce((sum, row) => sum + row.height, 0);
  const context = whole.getContext('2d', { alpha: false });
  rows.reduce((top, row) => {
    if (row.width > 0 && row.height > 0) context.drawImage(row, 0, top);
    return top + row.height;
  }, 0);
  return whole;
})()`;
