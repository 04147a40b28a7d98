// The layout. The cells are the largest that let the 80x25 screen fit the window: twice as high as
// wide, as the PC's are on a 4:3 screen, an even number of device pixels each way so that the half
// blocks fall on whole pixels. On a touch device the page's keys take their room beside the screen or
// below it, wherever that leaves the larger cells. The key help and the lines below take what room is
// left, in letters no larger than the screen's; the program never learns of any of it.
//
// The window is read from the root element, whose size is the layout viewport's whatever the page
// holds, so that nothing the page drew before can widen the window it is sized for.
function createLayout({elements, screenState, cell, display}) {
  const {screenElement, copyLayer, touchPanel, below, keyHelp, turnLine, endedLine, againButton} = elements;
  let touchLayout = false;  // the page shows its own keys
  // The window as the last fit() read it: it changes only with a resize, which fits the page again.
  let lastView = null;

  function isTouchDevice() {
    return matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  }

  // The cell width, in device pixels, for a room of `width` x `height` CSS pixels.
  function cellWidthFor(width, height, ratio) {
    const across = Math.floor(width * ratio / kScreenColumns);
    const down = Math.floor(height * ratio / kScreenRows);
    return Math.max(kSmallestCellWidth, 2 * Math.floor(Math.min(across, down / 2) / 2));
  }

  // Where the keys go, as {cellWidth, panel: null | {beside, columns, width, height}}.
  function plan(view, ratio) {
    const [width, height] = [view.width - 2 * kMargin, view.height - 2 * kMargin];
    if (!touchLayout) return {cellWidth: cellWidthFor(width, height, ratio), panel: null};
    const step = kButton + kButtonGap;
    const perRow = Math.max(1, Math.floor((width + kButtonGap) / step));
    const under = {beside: false, columns: perRow, width, height: Math.ceil(kPageButtons / perRow) * step - kButtonGap};
    const perColumn = Math.max(1, Math.floor((height + kButtonGap) / step));
    const columns = Math.ceil(kPageButtons / perColumn);
    const side = {beside: true, columns, width: columns * step - kButtonGap, height};
    const underCells = cellWidthFor(width, height - kMargin - under.height, ratio);
    const sideCells = cellWidthFor(width - kMargin - side.width, height, ratio);
    return sideCells > underCells ? {cellWidth: sideCells, panel: side} : {cellWidth: underCells, panel: under};
  }

  // A length of whole device pixels in CSS pixels, for what need not lie on whole device pixels.
  function cssLength(devicePixels, ratio) {
    return `${devicePixels / ratio}px`;
  }

  // The canvas on whole device pixels. Browsers keep lengths in a 64th of a CSS pixel and cut what is
  // finer, so that a place or size such as 25/3 px falls short of its whole device pixel and the
  // browser resamples the whole canvas; a transform is not cut so. The canvas is laid out at its size
  // in device pixels as CSS pixels, scaled down by the device's ratio, and moved by a transform to a
  // whole device pixel.
  function placeCanvas(ratio, left, top) {
    display.scale(ratio);
    screenElement.style.transform = `translate(${left / ratio}px, ${top / ratio}px)`;
    screenElement.style.width = cssLength(kScreenColumns * cell.width, ratio);
    screenElement.style.height = cssLength(kScreenRows * cell.height, ratio);
  }

  function place(element, ratio, left, top, width) {
    element.style.left = cssLength(left, ratio);
    element.style.top = cssLength(top, ratio);
    if (width !== undefined) element.style.width = cssLength(width, ratio);
  }

  // The page laid out for the window; `first` for the first screen, drawn before the program runs.
  function fit(first = false) {
    const root = document.documentElement;
    lastView = {width: root.clientWidth, height: root.clientHeight, ratio: window.devicePixelRatio || 1};
    layOut(lastView, first);
  }

  // A resize that leaves the window as it was (as the first frame's, which the page was fitted to
  // already) costs no layout of its own.
  function resized() {
    const root = document.documentElement;
    const ratio = window.devicePixelRatio || 1;
    if (lastView === null || root.clientWidth !== lastView.width || root.clientHeight !== lastView.height ||
        ratio !== lastView.ratio) fit();
  }

  function layOut(view, first = false) {
    const ratio = window.devicePixelRatio || 1;
    touchLayout = isTouchDevice();
    const {cellWidth, panel} = plan(view, ratio);
    if (cellWidth !== cell.width || cell.font === '') display.resize(cellWidth);
    const screenWidth = kScreenColumns * cell.width;  // device pixels
    const margin = Math.round(kMargin * ratio);
    const besideWidth = panel && panel.beside ? Math.round((panel.width + kMargin) * ratio) : 0;
    const left = Math.max(margin, Math.round((view.width * ratio - besideWidth - screenWidth) / 2));
    placeCanvas(ratio, left, margin);
    placeKeysAndLines(view, ratio, panel, left, margin);
    copyLayer.style.setProperty('--cell-width', `${cell.width / ratio}px`);
    copyLayer.style.setProperty('--cell-height', `${cell.height / ratio}px`);
    // Letters wider than their cells, clipped by them, so that a selection's colour fills each cell.
    copyLayer.style.setProperty('--font-size', `${2 * cell.width / ratio}px`);
    if (first) display.drawFirst(ratio);
    else display.draw();
  }

  // The page's keys beside or below the screen at `left`, `top` (device pixels), and the lines below
  // them; at the end the keys give their place to the line of the end.
  function placeKeysAndLines(view, ratio, panel, left, top) {
    const [screenWidth, screenHeight] = [kScreenColumns * cell.width, kScreenRows * cell.height];
    const margin = Math.round(kMargin * ratio);
    const panelLeft = panel && panel.beside ? left + screenWidth + margin : margin;
    const panelTop = panel && panel.beside ? top : top + screenHeight + margin;
    let next = top + screenHeight + margin;  // the top of what comes below the screen
    if (panel) {
      touchPanel.style.setProperty('--columns', panel.columns);
      place(touchPanel, ratio, panelLeft, panelTop, Math.round(panel.width * ratio));
      if (!panel.beside) next += Math.round((panel.height + kMargin) * ratio);
    }
    const portrait = touchLayout && view.height > view.width;
    if (touchLayout && !portrait) turnLine.dataset.seen = 'yes';
    turnLine.hidden = !portrait || turnLine.dataset.seen === 'yes';
    touchPanel.hidden = !panel || screenState.ended;
    if (panel && screenState.ended) placeBelow(view, ratio, panelLeft, Math.round(panel.width * ratio), panelTop);
    else placeBelow(view, ratio, left, screenWidth, next);
  }

  // The lines below the screen (or below the keys), in the screen's width and in letters no larger
  // than the screen's. The key help shrinks to the room left and is left out where even its smallest
  // letters would not fit; the line of the end is always shown, over the screen's foot if need be.
  function placeBelow(view, ratio, left, screenWidth, top) {
    const width = screenWidth / ratio;
    const room = view.height - kMargin - top / ratio;
    const lineHeight = 1.4;
    const linesFor = (text, size) => Math.ceil(text.length * 0.61 * size / width);
    let size = Math.min(kHelpFontSize, cell.fontSize / ratio);
    const fixed = [turnLine, endedLine].filter((line) => !line.hidden);
    const fixedHeight = (fontSize) => fixed.reduce((sum, line) => sum + (linesFor(line.textContent, fontSize) + 0.5) * lineHeight * fontSize, 0);
    const helpHeight = (fontSize) => (linesFor(keyHelp.textContent, fontSize) + 0.5) * lineHeight * fontSize;
    while (size > kSmallestHelpFontSize && fixedHeight(size) + helpHeight(size) > room) size -= 1;
    keyHelp.hidden = screenState.ended || fixedHeight(size) + helpHeight(size) > room;
    const needed = fixedHeight(size) + (keyHelp.hidden ? 0 : helpHeight(size));
    const shownTop = Math.min(top, Math.round((view.height - needed) * ratio));
    below.style.fontSize = `${size}px`;
    place(below, ratio, left, Math.max(0, shownTop), screenWidth);
  }

  // The page's lines and keys, kept out of the first frame, shown.
  function showLines() {
    document.documentElement.classList.add('started');
  }

  return {
    fit,
    resized,
    get touch() { return touchLayout; },
    showLines,
    // The line of the end in the key help's place, in the window as it was, with the focus on its
    // button; gone again when a run starts.
    showEnd() {
      endedLine.hidden = false;
      layOut(lastView);
      againButton.focus();
    },
    hideEnd() {
      endedLine.hidden = true;
    },
    // A fault inside the program (it cannot be started again without the page): the screen stays, and
    // the line below it says so, even before a first screen.
    showFault(sentence) {
      endedLine.firstChild.textContent = sentence;
      againButton.hidden = true;
      endedLine.hidden = false;
      showLines();
    },
  };
}
