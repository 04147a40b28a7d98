// The page's own keys for a touch device (kTouchKeys), each a button named by its key: a tap types
// the key as its keydown would, and takes the focus from nothing, so that the phone's keyboard stays
// closed unless the player opens it with its own button. The last opens a book's chooser, since the
// key help's button is left out with the key help, and a phone cannot drop files.
function createTouchKeys({touchPanel, keyboard, type, chooseBook}) {
  const button = (name, label, action) => {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.setAttribute('aria-label', name);
    element.addEventListener('click', action);
    touchPanel.appendChild(element);
    return element;
  };
  for (const [name, key, code, modifiers, label] of kTouchKeys) {
    button(name, label, () => type(key, code, modifiers));
  }
  // A keyboard's symbol, asked for as text and not as a coloured picture; a screen reader says its
  // name.
  button('Keyboard', '\u2328\ufe0e', () => keyboard.focus()).classList.add('symbol');
  button('Open a book', 'Open book', chooseBook).classList.add('words');
  const keepFocus = (event) => event.preventDefault();
  touchPanel.addEventListener('pointerdown', keepFocus);
  touchPanel.addEventListener('mousedown', keepFocus);
}
