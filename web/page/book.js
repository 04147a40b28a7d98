// Opening a book in the page: the book's source and its pictures, from the "Open a book…" chooser, from
// files dropped on the page, from the test hook or from the page's own book slot, put into one bundle
// (viewer/page_book.h) and read by the program's own reader. A good book starts the viewer on it at
// once, in a fresh run; a broken one leaves the run as it was, and its faults are listed, each with
// its line and column.
function createBook({program, layout, keyboard, elements, startBook}) {
  const {openButton, fileInput, faultsPanel, faultsTitle, faultsList, faultsClose} = elements;
  const encoder = new TextEncoder();
  let waitingForProgram = [];  // opened before the program's runtime was ready

  // The files as one bundle: each name and its data, each after its length in 4 bytes, least
  // significant first; the book first.
  function bundleOf(files) {
    const parts = files.map(({name, bytes}) => [encoder.encode(name), bytes]);
    const size = parts.reduce((sum, [name, bytes]) => sum + 8 + name.length + bytes.length, 0);
    const bundle = new Uint8Array(size);
    const view = new DataView(bundle.buffer);
    let at = 0;
    for (const field of parts.flat()) {
      view.setUint32(at, field.length, true);
      bundle.set(field, at + 4);
      at += 4 + field.length;
    }
    return bundle;
  }

  function showFaults(title, faults) {
    faultsTitle.textContent = title;
    faultsList.replaceChildren(...faults.map((fault) => {
      const item = document.createElement('li');
      item.textContent = fault;
      return item;
    }));
    faultsPanel.hidden = false;
    faultsClose.focus();
  }

  function hideFaults() {
    if (faultsPanel.hidden) return;
    faultsPanel.hidden = true;
    if (!layout.touch) keyboard.focus();
  }

  // Opens the files (the book first) once the program can read them; the faults, empty for a book
  // that started.
  function openRead(files) {
    if (!program.ready) return new Promise((resolve) => waitingForProgram.push(() => resolve(openRead(files))));
    const {name} = files[0];
    const faults = program.openBook(bundleOf(files));
    if (faults.length > 0) {
      showFaults(`The book ${name} was not opened. Its faults:`, faults);
      return Promise.resolve(faults);
    }
    faultsPanel.hidden = true;
    // The tab and its bookmarks name the book now shown, until another replaces it.
    document.title = program.bookTitle();
    return startBook().then(() => []);
  }

  // The chosen or dropped files: one book and the pictures it names (.bsv files).
  async function openFiles(fileList) {
    const files = Array.from(fileList);
    if (files.length === 0) return [];
    const books = files.filter((file) => !/\.bsv$/i.test(file.name));
    if (books.length !== 1) {
      const sentence = books.length === 0
        ? 'Choose the book itself (its text file) with its pictures, not its pictures alone.'
        : `Choose one book at a time, with its pictures (.bsv files): ${books.map((file) => file.name).join(', ')} are ${books.length} books.`;
      showFaults('No book was opened.', [sentence]);
      return [sentence];
    }
    const large = files.filter((file) => file.size > kMaxBookBytes);
    if (large.length > 0) {
      const sentences = large.map((file) => `${file.name} is too large for a book or a picture: ${file.size} bytes, at most 16 MiB (${kMaxBookBytes}).`);
      showFaults('No book was opened.', sentences);
      return sentences;
    }
    const ordered = [books[0], ...files.filter((file) => file !== books[0])];
    return openRead(await Promise.all(ordered.map(async (file) => ({name: file.name, bytes: new Uint8Array(await file.arrayBuffer())}))));
  }

  // Picture bytes as the test hook takes them: a Uint8Array, or a list of numbers (as a driver sends).
  function bytesFrom(value) {
    return value instanceof Uint8Array ? value : Uint8Array.from(value);
  }

  // The chooser opened: from a tap or a click, which the browser requires of it.
  function choose() {
    fileInput.click();
  }

  function listen() {
    openButton.addEventListener('click', choose);
    fileInput.addEventListener('change', () => {
      const chosen = fileInput.files;
      openFiles(chosen).finally(() => { fileInput.value = ''; });
    });
    faultsClose.addEventListener('click', hideFaults);
    faultsPanel.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') hideFaults();
    });
    document.addEventListener('dragover', (event) => {
      if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (event) => {
      if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
      event.preventDefault();
      openFiles(event.dataTransfer.files);
    });
  }

  return {
    listen,
    // The chooser, for the touch keys' own button.
    choose,
    // For the test hook: the book's source (text, or bytes) and a map of picture names to bytes.
    open(source, pictures = {}, name = 'book.txt') {
      const entries = pictures instanceof Map ? Array.from(pictures) : Object.entries(pictures);
      const bytes = typeof source === 'string' ? encoder.encode(source) : bytesFrom(source);
      const files = [{name, bytes}, ...entries.map(([pictureName, data]) => ({name: pictureName, bytes: bytesFrom(data)}))];
      return openRead(files);
    },
    // The page's own book slot, filled by hintview --write-page: its bundle, or null when it is empty
    // and the page shows its built-in book.
    slotBundle() {
      const text = document.getElementById('book').textContent.trim();
      return text === '' ? null : bytesOf(text);
    },
    showFaults,
    // The program's runtime is ready: what was opened meanwhile is opened now.
    programReady() {
      const waiting = waitingForProgram;
      waitingForProgram = [];
      waiting.forEach((open) => open());
    },
  };
}
