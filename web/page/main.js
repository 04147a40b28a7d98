// The page's half of the web platform (screen/web/web_platform.cpp), and its wiring: the parts made,
// each handed the parts it uses, in the order their files are joined (web/CMakeLists.txt); the first
// screen drawn as the page is read; then the program's runtime started.
//
// Idle is idle: while the program waits for a key nothing here runs until a key comes. The page's
// one timer of its own is the blink's, which runs only while a blinking cell is in view (blink.js);
// the program sleeps through the rest of a bell's tone on a timer of its runtime's (the platform's
// sleepUntil). A drawn screen asks for one animation frame and one task after it (frames.js).
function startPage() {
  const elements = {
    screenElement: document.getElementById('screen'),
    copyLayer: document.getElementById('copy-layer'),
    touchPanel: document.getElementById('touch-keys'),
    below: document.getElementById('below'),
    keyHelp: document.getElementById('keys'),
    turnLine: document.getElementById('turn'),
    endedLine: document.getElementById('ended'),
    againButton: document.getElementById('again'),
  };
  const canvas = document.getElementById('cells');
  const keyboard = document.getElementById('keyboard');

  const frames = createFrames();
  const screenState = createScreenState();
  const cell = createCell();
  const glyphs = createGlyphs(cell);
  const tiles = createTiles(cell, glyphs);
  const display = createDisplay({canvas, screenState, cell, glyphs, tiles, frames});
  const screenText = createScreenText({screenText: document.getElementById('screen-text'),
                                       copyLayer: elements.copyLayer, screenState, glyphs});
  const layout = createLayout({elements, screenState, cell, display});
  const schedule = createSchedule({display, layout, screenText, frames});
  const blink = createBlink({screenState, display, schedule});
  const program = createProgram({screenState, schedule, blink, bell: createBell()});
  const keys = createKeys({program, schedule, screenText, layout, keyboard});
  const book = createBook({program, layout, keyboard, startBook, elements: {
    openButton: document.getElementById('open-book'),
    fileInput: document.getElementById('book-files'),
    faultsPanel: document.getElementById('book-faults'),
    faultsTitle: document.getElementById('book-faults-title'),
    faultsList: document.getElementById('book-faults-list'),
    faultsClose: document.getElementById('book-faults-close'),
  }});
  const hook = createTestHook({screenState, program, schedule, keys, display, book, restart: startRun});

  let running = null;       // the run in progress (its promise), until its call returns
  let runStarted = [];      // waiters for the next run's start
  function startRun({onLoad = false} = {}) {
    screenState.begin();
    layout.hideEnd();
    if (!onLoad) layout.fit();
    if (!onLoad && !layout.touch) keyboard.focus();
    // A run that ends for another book is followed by that book's at once, as is one that ended by
    // itself just as a book was opened.
    const run = program.run();
    running = run;
    run.then((replaced) => {
      if (running !== run) return;
      running = null;
      if (replaced || runStarted.length > 0) startRun();
    });
    if (keys.early) {
      keys.typeEarlyKeys();
      hook.check();
    }
    const waiters = runStarted;
    runStarted = [];
    waiters.forEach((resolve) => resolve());
  }

  // The program serves a book just opened: a run in progress ends for it and is followed by the book's
  // own; without one, the book's run starts now.
  function startBook() {
    const started = new Promise((resolve) => runStarted.push(resolve));
    if (running === null) startRun();
    return started;
  }

  // The first screen, drawn as the page is read: the screen the program presents first, with its
  // palette and glyphs, as the build took them from the program (tools/first_screen). The program,
  // once compiled, starts from the same screen, so that the page's first frame shows it and nothing
  // changes when the program takes over. Keys are taken from now on, wherever the focus is, so that
  // none typed before the program runs is lost.
  function showFirstScreen() {
    const first = JSON.parse(document.getElementById('first-screen').textContent);
    glyphs.setTables(first.palette, first.glyphs);
    screenState.present(bytesOf(first.cells), first.cursorRow, first.cursorColumn, first.cursorVisible);
    display.open();
    createTouchKeys({touchPanel: elements.touchPanel, keyboard, type: keys.type, chooseBook: book.choose});
    layout.fit(true);
    // The lines, the keys and the focus (which the browser shows with a frame of its own) come in the
    // frame after, long before the program waits for its first key.
    frames.afterNextFrame(() => {
      layout.showLines();
      if (!layout.touch) keyboard.focus();
      display.measureLetters();
    });
    performance.mark('hintview-first-screen');
    keys.listen();
    document.addEventListener('copy', screenText.copy);
    elements.screenElement.addEventListener('click', keys.screenClick);
    elements.screenElement.addEventListener('pointerdown', screenText.updateLayer, {capture: true});
    elements.againButton.addEventListener('click', () => window.hintview.restart());
    book.listen();
    window.addEventListener('resize', layout.resized);
    for (const query of ['(any-pointer: coarse)', '(any-pointer: fine)']) {
      matchMedia(query).addEventListener('change', () => layout.fit());
    }
    frames.afterNextFrame(screenText.show);
  }
  showFirstScreen();

  // The program's runtime (the template of the page's end) starts once the frame that shows the
  // first screen has been drawn and the page has been read, so that neither the rest of the page nor
  // the program's start holds that frame back. A hidden tab draws no frames: there it starts at once.
  const firstScreenShown = new Promise((resolve) => {
    if (document.visibilityState === 'hidden') resolve();
    else frames.afterNextFrame(resolve);
  });
  const pageRead = new Promise((resolve) => {
    if (document.readyState !== 'loading') resolve();
    else document.addEventListener('DOMContentLoaded', resolve, {once: true});
  });
  Promise.all([firstScreenShown, pageRead]).then(() => {
    const runtime = document.createElement('script');
    runtime.text = document.getElementById('runtime').content.querySelector('script').text;
    document.body.appendChild(runtime);
  });

  window.Module = {
    hintviewPage: program.page,
    instantiateWasm: program.instantiate,
    postRun: [() => {
      performance.mark('hintview-runtime-ready');
      program.ready = true;
      // A written page's own book (hintview --write-page), checked when it was written; the first
      // screen drawn is that book's.
      const slot = book.slotBundle();
      const faults = slot === null ? [] : program.openBook(slot);
      if (faults.length > 0) {
        book.showFaults('The book in this page could not be read. Its faults:', faults);
        return;
      }
      book.programReady();
      if (running === null) startRun({onLoad: true});
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: () => {
      program.abort();
      layout.showFault('The viewer stopped on an internal error: reload the page to start it again. ');
      hook.check();
    },
  };
}
startPage();
