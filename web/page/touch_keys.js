// The page's own keys for a touch device (kTouchKeys), each a button named by its key: a tap types
// the key as its keydown would, and takes the focus from nothing, so that the phone's keyboard stays
// closed unless the player opens it with the last button.
function createTouchKeys({touchPanel, keyboard, type}) {
  const button = (name, label, action) => {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.setAttribute('aria-label', name);
    element.addEventListener('click', action);
    touchPanel.appendChild(element);
  };
  for (const [name, key, code, modifiers, label] of kTouchKeys) {
    button(name, label, () => type(key, code, modifiers));
  }
  button('Keyboard', 'Kbd', () => keyboard.focus());
  const keepFocus = (event) => event.preventDefault();
  touchPanel.addEventListener('pointerdown', keepFocus);
  touchPanel.addEventListener('mousedown', keepFocus);
}
