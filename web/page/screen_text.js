// The screen's text, twice over: for a screen reader, a live region of one line a row, which reads
// out the rows that changed (rows of nothing but drawing are kept from it); and for copying, a layer
// of unseen letters over the canvas, one a cell, which the browser selects as text (with the mouse,
// or a long press on a phone), hidden from screen readers. The layer is made and brought up to date
// only when a pointer comes down on the screen, which is before any selection of it, so that a
// keystroke costs nothing of it. The copy is built from the selected cells: the glyphs as Unicode, a
// line break between rows, trailing blanks dropped.
function createScreenText({screenText, copyLayer, screenState, glyphs}) {
  let spokenRows = [];
  let layerCells = [];    // the layer's element of each cell, once made
  let layerLetters = [];  // and the letter each shows
  let layerCurrent = false;

  // The live region brought up to the screen's text, and the copy layer marked out of date.
  function show() {
    const {cells} = screenState, {characters} = glyphs;
    const rows = [];
    for (let y = 0; y < kScreenRows; ++y) {
      let row = '';
      for (let x = 0; x < kScreenColumns; ++x) row += characters[cells[2 * (y * kScreenColumns + x)]];
      rows.push(row.trimEnd());
    }
    if (spokenRows.length === 0) {
      for (let y = 0; y < kScreenRows; ++y) screenText.appendChild(document.createElement('div'));
    }
    rows.forEach((row, y) => {
      if (row === spokenRows[y]) return;
      const line = screenText.children[y];
      line.textContent = row;
      line.setAttribute('aria-hidden', /[\p{L}\p{N}]/u.test(row) ? 'false' : 'true');
    });
    spokenRows = rows;
    layerCurrent = false;
    if (layerCells.length > 0 && selectedCells() !== null) updateLayer();
  }

  function updateLayer() {
    if (layerCurrent) return;
    layerCurrent = true;
    if (layerCells.length === 0) makeLayer();
    const {cells} = screenState;
    for (let index = 0; index < kScreenCells; ++index) {
      const letter = glyphs.letterOf(cells[2 * index]);
      if (layerLetters[index] === letter) continue;
      layerLetters[index] = letter;
      layerCells[index].textContent = letter;
    }
  }

  function makeLayer() {
    for (let y = 0; y < kScreenRows; ++y) {
      const row = document.createElement('div');
      for (let x = 0; x < kScreenColumns; ++x) layerCells.push(row.appendChild(document.createElement('span')));
      copyLayer.appendChild(row);
    }
  }

  // The cells from the first to the last the selection holds, or null when it holds none of them.
  function selectedCells() {
    const selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
    const range = selection.getRangeAt(0);
    if (!copyLayer.contains(range.commonAncestorContainer) && !range.intersectsNode(copyLayer)) return null;
    const first = cellAt(range.startContainer, range.startOffset, 0);
    const last = cellAt(range.endContainer, range.endOffset, -1);
    return last >= first ? [first, last] : null;
  }

  // The cell a boundary of a range (a node and an offset into it) lies before; `bias` -1 for the cell
  // it lies after.
  function cellAt(node, offset, bias) {
    if (node === copyLayer) return offset * kScreenColumns + bias;
    if (!copyLayer.contains(node)) {
      // A selection that starts before the layer or ends after it holds all of it on that side.
      const after = copyLayer.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_FOLLOWING;
      return after ? kScreenCells - 1 : 0;
    }
    const element = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
    if (element.parentElement === copyLayer) {  // a row, and an offset among its cells
      return [...copyLayer.children].indexOf(element) * kScreenColumns + offset + bias;
    }
    const row = [...copyLayer.children].indexOf(element.parentElement);
    const index = row * kScreenColumns + [...element.parentElement.children].indexOf(element);
    return offset > 0 ? index + 1 + bias : index + bias;
  }

  // The selected cells' text as the screen shows it: a line a row, without its trailing blanks.
  function selectedText() {
    const cells = selectedCells();
    if (cells === null) return null;
    const lines = [];
    for (let row = Math.floor(cells[0] / kScreenColumns); row <= Math.floor(cells[1] / kScreenColumns); ++row) {
      let line = '';
      const end = Math.min(cells[1], row * kScreenColumns + kScreenColumns - 1);
      for (let index = Math.max(cells[0], row * kScreenColumns); index <= end; ++index) {
        line += glyphs.letterOf(screenState.cells[2 * index]);
      }
      lines.push(line.trimEnd());
    }
    return lines.join('\n');
  }

  return {
    show,
    updateLayer,
    hasSelection() {
      return selectedCells() !== null;
    },
    clearSelection() {
      if (selectedCells() !== null) document.getSelection().removeAllRanges();
    },
    // A copy of a selection of the screen gets the screen's text.
    copy(event) {
      const text = selectedText();
      if (text === null) return;
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    },
  };
}
