// The blink's timer: it runs only while a blinking cell is in view and the program has not ended,
// and turns the display's blink phase.
function createBlink({screenState, display, schedule}) {
  let timer = null;

  function hasBlinkingCells(cells) {
    for (let at = 1; at < kScreenBytes; at += 2) if (cells[at] >= 0x80) return true;
    return false;
  }

  function run(blinking) {
    if (blinking && timer === null && !screenState.ended) {
      timer = setInterval(() => {
        display.setBlinkHidden(!display.blinkHidden);
        display.draw();
      }, kBlinkMilliseconds);
    } else if (!blinking && timer !== null) {
      clearInterval(timer);
      timer = null;
      display.setBlinkHidden(false);
      schedule.drawSoon();
    }
  }

  return {
    // The timer started or stopped for the screen the program presented last.
    follow() {
      run(hasBlinkingCells(screenState.cells));
    },
    stop() {
      run(false);
    },
  };
}
