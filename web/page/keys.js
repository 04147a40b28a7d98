// The keyboard: every keystroke, wherever the focus is on the page, goes to the program's key mapping,
// which says whether it is the program's; text that an input method, dictation or a phone's keyboard
// brings as input events reaches the program as typed keys. A key the program takes ends any
// selection of the screen's text and is drawn after the program is done with it (schedule.js).
function createKeys({program, schedule, screenText, layout, keyboard}) {
  // Keys that come while the first screen is shown and the program is not running yet, typed once it
  // runs. Nothing is kept from the browser meanwhile: a key's default there is the browser's own (a
  // reload, a shortcut), which the program's mapping would leave to it anyway, or the text it types
  // in the keys' field, which the field's input event then does not type again.
  let earlyKeys = [];
  // The key of the keydown the program took last, until its keyup: the text a browser may bring for
  // that same keystroke as an input event is not typed again.
  let takenKey = null;

  function type(key, code, modifiers) {
    if (earlyKeys !== null) {
      earlyKeys.push([key, code, modifiers]);
      return false;
    }
    const taken = program.sendKey(key, code, modifiers);
    if (taken) {
      schedule.noteKeystroke();
      screenText.clearSelection();
    }
    return taken;
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? kModifierBits.ctrl : 0) | (event.altKey ? kModifierBits.alt : 0) |
           (event.shiftKey ? kModifierBits.shift : 0) | (event.metaKey ? kModifierBits.meta : 0);
  }

  // What the program takes is kept from the browser, the rest (reload, close, zoom, the developer
  // tools) is the browser's. Ctrl+C copies while screen text is selected, and is the break key
  // otherwise.
  function keyDown(event) {
    takenKey = null;
    if (event.isComposing) return;
    // The page's own buttons (the book's chooser, its faults' Close) keep the keys that press them.
    if ((event.key === 'Enter' || event.key === ' ') && event.target instanceof Element &&
        event.target.closest('[data-own-keys]')) return;
    const copying = event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'c';
    if (copying && screenText.hasSelection()) return;
    if (earlyKeys !== null) {
      // Before the program runs: kept for it and left to the browser, whose text for it in the keys'
      // field is then not typed again.
      type(event.key, event.code, modifiersOf(event));
      takenKey = event.key;
      return;
    }
    if (!type(event.key, event.code, modifiersOf(event))) return;
    takenKey = event.key;
    event.preventDefault();
    event.stopPropagation();
  }

  // Whether an input event brings the text of the keystroke `key` (its own, which a browser that
  // brings it anyway after a taken keydown, as an automated one does, must not type twice).
  function belongsTo(event, key) {
    if (key === 'Enter') return event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph';
    if (key === 'Backspace') return event.inputType === 'deleteContentBackward';
    return event.data === key;
  }

  // A phone's keyboard sends "Unidentified" keydowns and brings its text by input events instead; so
  // do input methods.
  function input(event) {
    const textarea = event.target;
    if (event.isComposing) return;
    const own = takenKey !== null && belongsTo(event, takenKey);
    takenKey = null;
    textarea.value = '';
    if (own) return;
    if (event.inputType === 'deleteContentBackward') {
      type('Backspace', 'Backspace', 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      type('Enter', 'Enter', 0);
    } else if (typeof event.data === 'string') {
      for (const character of event.data) type(character, '', 0);
    }
  }

  function compositionEnd(event) {
    for (const character of event.data || '') type(character, '', 0);
    event.target.value = '';
  }

  // A click on the screen gives the keys' field the focus, unless it made a selection to copy; on a
  // touch device a tap does not, as the field would bring up the phone's keyboard.
  function screenClick() {
    if (!layout.touch && !screenText.hasSelection()) keyboard.focus();
  }

  return {
    type,
    // Whether keys wait for the program's first run.
    get early() { return earlyKeys !== null; },
    // The keys typed before the program ran, typed now that it runs.
    typeEarlyKeys() {
      const keys = earlyKeys;
      earlyKeys = null;
      for (const [key, code, modifiers] of keys) type(key, code, modifiers);
    },
    // The keys' listeners on the page.
    listen() {
      window.addEventListener('keydown', keyDown);
      window.addEventListener('keyup', () => { takenKey = null; });
      keyboard.addEventListener('input', input);
      keyboard.addEventListener('compositionend', compositionEnd);
    },
    screenClick,
  };
}
