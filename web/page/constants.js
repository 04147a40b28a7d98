// The page's constants, the one place of the script that holds them. The screen's measures are the
// program's (screen/platform.h): 80 columns of 25 rows, two bytes a cell (character, attribute), row
// by row.
const kScreenColumns = 80;
const kScreenRows = 25;
const kScreenCells = kScreenColumns * kScreenRows;  // 2,000
const kScreenBytes = 2 * kScreenCells;              // 4,000

const kBlinkMilliseconds = 267;  // the PC's text blink: about 1.9 cycles a second
const kModifierBits = {ctrl: 1, alt: 2, shift: 4, meta: 8};  // as web_platform.cpp reads them
const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';
const kSmallestCellWidth = 4;  // device pixels
// The page's measures in CSS pixels: the margin round the page and between its parts, a key's
// button (the size a finger hits) and the space between buttons, the key help's largest letters.
const kMargin = 8, kButton = 44, kButtonGap = 6, kHelpFontSize = 15, kSmallestHelpFontSize = 9;

// The keys on the page for a touch device: accessible name, key, code, modifiers, visible label.
// Two buttons follow them: the phone's own keyboard, and a book's chooser.
const kTouchKeys = [
  ...'1234567890'.split('').map((digit) => [digit, digit, `Digit${digit}`, 0, digit]),
  ...'HNPCX'.split('').map((letter) => [letter, letter.toLowerCase(), `Key${letter}`, 0, letter]),
  ['Enter', 'Enter', 'Enter', 0, 'Enter'],
  ['Backspace', 'Backspace', 'Backspace', 0, '\u2190'],
  ['Esc', 'Escape', 'Escape', 0, 'Esc'],
  ['Ctrl+C', 'c', 'KeyC', kModifierBits.ctrl, '^C'],
];
const kPageButtons = kTouchKeys.length + 2;

// How a character byte is drawn, as the glyph table has it (glyphs.js) and the display draws it: not
// at all, as a cell of its foreground, as rectangles, from a tile.
const kBlank = 0, kFilled = 1, kRectangles = 2, kTiled = 3;

// The largest file the page reads as a book or a picture, as hintview --check takes a book
// (viewer/book_check.h): a file chosen by mistake is refused before it is read into memory.
const kMaxBookBytes = 16 * 1024 * 1024;
