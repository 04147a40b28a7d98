// The test hook, window.hintview, for automation (doc/web.md lists its calls). Settled: the program
// waits for a key (or has ended) with its screen drawn and no key of the page's start still to be
// typed.
function createTestHook({screenState, program, schedule, keys, display, book, restart}) {
  let settledWaiters = [];

  function settledNow() {
    return (program.waiting || screenState.ended) && !schedule.pending && !keys.early;
  }

  // The waiters for a settled page answered, when it is.
  function check() {
    if (settledWaiters.length === 0 || !settledNow()) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    const snapshot = screen();
    waiters.forEach((resolve) => resolve(snapshot));
  }

  function screen() {
    return {
      cells: Array.from(screenState.cells),
      cursorRow: screenState.cursorRow,
      cursorColumn: screenState.cursorColumn,
      cursorVisible: screenState.cursorVisible,
      ended: screenState.ended,
      exitStatus: screenState.exitStatus,
      waiting: program.waiting,
    };
  }

  window.hintview = {
    screen,
    display() {
      schedule.drawNow();
      return Promise.resolve(display.describe());
    },
    settled() {
      return new Promise((resolve) => {
        settledWaiters.push(resolve);
        check();
      });
    },
    restart() {
      if (screenState.ended) restart();
    },
    // Opens a book as the page's chooser does: `source` its text (or bytes), `pictures` an object or
    // Map of picture names to bytes. A promise of the faults listed, none once the book's run started.
    openBook(source, pictures, name) {
      return book.open(source, pictures, name);
    },
  };
  schedule.whenDrawn(check);
  program.whenWaiting(check);

  return {check};
}
