// When a present is drawn. What the program presents after a keystroke is drawn once the program has
// done with the keystroke and waits again, in a microtask queued at its first present: the several
// presents of one keystroke cost one drawing, and that drawing is done in the keystroke's own task,
// so that the frame after it shows the new screen. Other presents (the first screen, a timed one) are
// drawn at once. A screen reader is told the screen's text once that screen has been shown, so that
// neither the drawing nor the frame that shows it waits for the text's layout.
function createSchedule({display, layout, screenText, frames}) {
  let drawPending = false;     // a present not drawn yet
  let drawQueued = false;
  let endToShow = false;       // the program has ended since the last drawing
  let afterKeystroke = false;  // a keystroke reached the program since the last drawing
  let drawn = () => {};

  function drawQueuedScreen() {
    drawQueued = false;
    afterKeystroke = false;
    drawNow();
  }

  function drawSoon() {
    drawPending = true;
    if (!afterKeystroke) {
      drawNow();
    } else if (!drawQueued) {
      drawQueued = true;
      queueMicrotask(drawQueuedScreen);
    }
  }

  function drawNow() {
    if (!drawPending) return;
    drawPending = false;
    if (endToShow) {
      // The cursor goes, and the line of the end takes the key help's place.
      endToShow = false;
      layout.showEnd();
      frames.afterNextFrame(screenText.show);
    } else if (display.draw() > 0) {
      // A present that changed nothing on the screen (the program's first, the same as the page's
      // first screen) asks for no frame.
      frames.afterNextFrame(screenText.show);
    }
    layout.showLines();
    drawn();
  }

  return {
    drawSoon,
    drawNow,
    // Whether a present waits to be drawn.
    get pending() { return drawPending; },
    noteKeystroke() {
      afterKeystroke = true;
    },
    // The program's end, shown with the next drawing.
    noteEnd() {
      endToShow = true;
    },
    // `listener` is called after every drawing.
    whenDrawn(listener) {
      drawn = listener;
    },
  };
}
