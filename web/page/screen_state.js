// What the program last presented (its screen memory, row by row, and its cursor) and whether its
// run has ended, with its exit status: the record that the display, the screen's text, the layout
// and the test hook read, and that only the page's bridge to the program changes.
function createScreenState() {
  let cells = new Uint8Array(kScreenBytes);  // the page's own copy of the program's screen memory
  let cursorRow = 1, cursorColumn = 1, cursorVisible = false;
  let ended = false, exitStatus = null;

  return {
    get cells() { return cells; },
    get cursorRow() { return cursorRow; },
    get cursorColumn() { return cursorColumn; },
    get cursorVisible() { return cursorVisible; },
    get ended() { return ended; },
    get exitStatus() { return exitStatus; },
    // The cell the cursor is drawn on, or -1 while it is not shown.
    cursorCell() {
      return cursorVisible && !ended ? (cursorRow - 1) * kScreenColumns + cursorColumn - 1 : -1;
    },
    present(newCells, row, column, visible) {
      cells = newCells;
      cursorRow = row;
      cursorColumn = column;
      cursorVisible = visible;
    },
    begin() {
      ended = false;
      exitStatus = null;
    },
    // The run's end; a fault inside the program ends it without a status.
    end(status = exitStatus) {
      ended = true;
      exitStatus = status;
    },
  };
}
