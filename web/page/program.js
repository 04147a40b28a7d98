// The bridge to the program (screen/web/web_platform.cpp): the page's side that the program calls
// (Module.hintviewPage), and the page's calls into the program: its run, its keys and its
// WebAssembly. The program's wait for a key is an awaited promise (emscripten's Asyncify), resolved by
// the key that wakes it.
function createProgram({screenState, schedule, blink, bell}) {
  // The names go through the program's own buffer: ccall would take a call made while the program is
  // suspended in its wait for the start of another asynchronous call.
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  // The program's text that ends at its first NUL, in the program's memory at `pointer`.
  function textAt(pointer) {
    const heap = Module.HEAPU8;
    return decoder.decode(heap.subarray(pointer, heap.indexOf(0, pointer)));
  }
  let wakeProgram = null;  // resolves the program's wait for a key
  let waiting = () => {};

  // What the program calls.
  const page = {
    present(cells, row, column, visible) {
      screenState.present(cells, row, column, visible);
      blink.follow();
      schedule.drawSoon();
    },
    waitForKey() {
      if (performance.getEntriesByName('hintview-first-wait').length === 0) performance.mark('hintview-first-wait');
      return new Promise((resolve) => {
        wakeProgram = resolve;
        waiting();
      });
    },
    wake() {
      const wake = wakeProgram;
      wakeProgram = null;
      if (wake !== null) wake();
    },
    bell: bell.ring,
    ended(status) {
      blink.stop();
      screenState.end(status);
      wakeProgram = null;
      schedule.noteEnd();
      schedule.drawSoon();
    },
  };

  return {
    page,
    // Whether the program waits for a key.
    get waiting() { return wakeProgram !== null; },
    // `listener` is called when the program starts to wait for a key.
    whenWaiting(listener) {
      waiting = listener;
    },
    // Whether the program's runtime is ready to run it.
    ready: false,
    // Runs the program from its start; it goes on by itself, to its first wait and beyond. The promise
    // comes true when the run ends because another book was served (web_platform.h).
    run() {
      return Promise.resolve(Module.ccall('hintview_run', 'number', [], [], {async: true})).then((replaced) => replaced === 1);
    },
    // A book's bundle (book.js) read by the program's reader: its faults, one a line; none when the book
    // was served, a run in progress ending for it.
    openBook(bundle) {
      const at = Module._hintview_book_buffer(bundle.length);
      Module.HEAPU8.set(bundle, at);
      return textAt(Module._hintview_open_book()).split('\n').filter((line) => line !== '');
    },
    // The page's title for the book openBook served last, as hintview --write-page writes it.
    bookTitle() {
      return textAt(Module._hintview_book_title());
    },
    // A keystroke for the program's key mapping; true when the program took it.
    sendKey(key, code, modifiers) {
      const names = encoder.encode(key + '\0' + code + '\0');
      const at = Module._hintview_key_names(names.length);
      if (at === 0) return false;
      Module.HEAPU8.set(names, at);
      return Module._hintview_key(at, at + encoder.encode(key).length + 1, modifiers) === 1;
    },
    // The program's WebAssembly, in the page as base64 (web/move_wasm.mjs), compiled aside, off the
    // page's thread: keys typed meanwhile wait for the program.
    instantiate(imports, receive) {
      WebAssembly.instantiate(bytesOf(document.getElementById('program').text), imports)
        .then((result) => receive(result.instance, result.module), (reason) => Module.onAbort(reason));
      return {};
    },
    // A fault inside the program: it neither runs nor waits again.
    abort() {
      blink.stop();
      screenState.end();
      wakeProgram = null;
    },
  };
}
