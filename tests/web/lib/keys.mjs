// The key notation of the key scripts (key_scripts.txt, where it is described) and the keyboard events
// that type a key of it in Chromium. The in-memory side (memory_screens.cpp) reads the same notation
// into the same key, code and modifiers, so both sides start from the same browser keys.
import { readFileSync } from 'node:fs';

const kModifiers = {
  Ctrl: { bit: 2, key: 'Control', code: 'ControlLeft', keyCode: 17 },
  Alt: { bit: 1, key: 'Alt', code: 'AltLeft', keyCode: 18 },
  Shift: { bit: 8, key: 'Shift', code: 'ShiftLeft', keyCode: 16 },
  Meta: { bit: 4, key: 'Meta', code: 'MetaLeft', keyCode: 91 },
};

// Named keys: their Windows key code; their code is their name.
const kNamedKeys = {
  Enter: 13, Backspace: 8, Tab: 9, Escape: 27, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
  ArrowDown: 40, Home: 36, End: 35, PageUp: 33, PageDown: 34, Insert: 45, Delete: 46,
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, 112 + i])),
};

// The US layout's symbol keys: unshifted and shifted character, code, Windows key code.
const kSymbolKeys = [
  ['`', '~', 'Backquote', 192], ['-', '_', 'Minus', 189], ['=', '+', 'Equal', 187],
  ['[', '{', 'BracketLeft', 219], [']', '}', 'BracketRight', 221], ['\\', '|', 'Backslash', 220],
  [';', ':', 'Semicolon', 186], ["'", '"', 'Quote', 222], [',', '<', 'Comma', 188],
  ['.', '>', 'Period', 190], ['/', '?', 'Slash', 191],
  ['1', '!', 'Digit1', 49], ['2', '@', 'Digit2', 50], ['3', '#', 'Digit3', 51], ['4', '$', 'Digit4', 52],
  ['5', '%', 'Digit5', 53], ['6', '^', 'Digit6', 54], ['7', '&', 'Digit7', 55], ['8', '*', 'Digit8', 56],
  ['9', '(', 'Digit9', 57], ['0', ')', 'Digit0', 48],
];

// A key of the notation: {key, code, ctrl, alt, shift, meta, keyCode}.
export function parseKey(token) {
  const key = { ctrl: false, alt: false, shift: false, meta: false };
  let rest = token;
  for (let m = /^(Ctrl|Alt|Shift|Meta)\+(?=.)/.exec(rest); m; m = /^(Ctrl|Alt|Shift|Meta)\+(?=.)/.exec(rest)) {
    key[m[1].toLowerCase()] = true;
    rest = rest.slice(m[0].length);
  }
  let code;
  const at = rest.lastIndexOf('@');
  if (at > 0) {
    code = rest.slice(at + 1);
    rest = rest.slice(0, at);
  }
  if (rest === 'Space') rest = ' ';
  if ([...rest].length !== 1 && !(rest in kNamedKeys)) throw new Error(`"${token}" is no key of the notation`);
  key.key = rest;
  key.keyCode = 0;
  if (rest in kNamedKeys) {
    key.keyCode = kNamedKeys[rest];
    key.code = rest;
  } else if (/^[a-zA-Z]$/.test(rest)) {
    key.keyCode = rest.toUpperCase().charCodeAt(0);
    key.code = `Key${rest.toUpperCase()}`;
    if (rest !== rest.toLowerCase()) key.shift = true;
  } else if (rest === ' ') {
    key.keyCode = 32;
    key.code = 'Space';
  } else {
    const symbol = kSymbolKeys.find(([plain, shifted]) => rest === plain || rest === shifted);
    if (symbol) {
      key.keyCode = symbol[3];
      key.code = symbol[2];
      if (rest === symbol[1]) key.shift = true;
    } else {
      key.code = '';
    }
  }
  if (code !== undefined) key.code = code;
  return key;
}

// The Input.dispatchKeyEvent calls of a real keyboard: the modifiers go down first, then the key (with
// its text when it types one), then all come up in the reverse order.
export function keyEvents(token) {
  const key = parseKey(token);
  const held = Object.entries(kModifiers).filter(([name]) => key[name.toLowerCase()]);
  const events = [];
  let modifiers = 0;
  for (const [, m] of held) {
    modifiers |= m.bit;
    events.push({ type: 'rawKeyDown', modifiers, key: m.key, code: m.code, windowsVirtualKeyCode: m.keyCode });
  }
  const plain = !key.ctrl && !key.alt && !key.meta;
  const text = !plain ? undefined : key.key === 'Enter' ? '\r' : [...key.key].length === 1 ? key.key : undefined;
  const base = { modifiers, key: key.key, code: key.code, windowsVirtualKeyCode: key.keyCode };
  events.push(text === undefined ? { type: 'rawKeyDown', ...base }
    : { type: 'keyDown', ...base, text, unmodifiedText: text });
  events.push({ type: 'keyUp', ...base });
  for (const [, m] of held.reverse()) {
    modifiers &= ~m.bit;
    events.push({ type: 'keyUp', modifiers, key: m.key, code: m.code, windowsVirtualKeyCode: m.keyCode });
  }
  return events;
}

// The scripts of a key script table: [{name, keys: [token...]}], in the file's order.
export function readScripts(path) {
  const scripts = [];
  readFileSync(path, 'utf8').split('\n').forEach((line, index) => {
    const words = [];
    for (const word of line.trim().split(/\s+/)) {
      if (word.startsWith('#')) break;
      if (word) words.push(word);
    }
    if (words.length === 0) return;
    if (words[0] === 'script') {
      if (words.length !== 2) throw new Error(`${path}:${index + 1}: "script" takes one name`);
      scripts.push({ name: words[1], keys: [] });
      return;
    }
    if (scripts.length === 0) throw new Error(`${path}:${index + 1}: keys before the first "script" line`);
    for (const word of words) parseKey(word);
    scripts.at(-1).keys.push(...words);
  });
  return scripts;
}
