// The browser's keyboard in the PC keyboard's vocabulary (pc_keys.h): a KeyboardEvent's key, code and
// modifiers turned into the key the terminal would have brought for the same keystroke, the break, or
// the verdict that the keystroke is not the program's.
//
// Pure: nothing here sees the browser. The page hands over every keydown; the in-memory side of the
// tests hands over the same names, so that both start from the same keystrokes.
//
// The rules, in the order they apply:
// - lone modifiers, dead keys, IME and unidentified keys (a phone's keyboard sends those, and brings the
//   text by an input event instead), and every keystroke with Meta are the browser's;
// - the shortcuts a player needs stay the browser's: F5 and Ctrl+R reload, Ctrl+W close, Ctrl+T,
//   Ctrl+N, Ctrl+Tab, Ctrl+PageUp/PageDown and Ctrl with a digit but 2 for tabs and windows, Ctrl
//   with plus, minus or 0 zoom, every Ctrl+Shift combination (the developer tools among them), Alt
//   with a function key or a cursor key (window and history);
// - Ctrl+C and Ctrl+Break are the break;
// - Enter, Backspace, Esc and Tab give their keys, with or without Shift or Ctrl, as a terminal sends
//   one byte for each of them; Shift+Tab gives nothing, as the terminal's back-tab is no key here;
// - the cursor and editing keys and F1 to F12 give their scan codes; with a modifier they give
//   nothing, as the terminal's modified sequences are swallowed;
// - Alt with a letter or digit gives the PC's Alt key for the key's place (the code), whatever the
//   layout puts on it; Ctrl with a letter gives its control code, but Ctrl+J, the line feed, gives
//   Enter, as the terminal takes a line feed (so that a pasted line opens its chapter); Ctrl+2, Ctrl+@
//   and Ctrl+Space give NUL's key, Ctrl+[ Esc;
// - a typed character gives its code page 437 byte; one that the code page lacks, or a control
//   character, gives nothing.
#pragma once

#include <optional>
#include <string_view>

#include "screen/pc_keys.h"

struct BrowserKeyEvent {
  std::string_view key;   // KeyboardEvent.key, e.g. "a", "A", "Enter", "ArrowUp", "F1", "é"
  std::string_view code;  // KeyboardEvent.code, e.g. "KeyA", "Digit1", "Enter"
  bool ctrl = false, alt = false, shift = false, meta = false;
};

enum class BrowserKeyKind {
  kKey,        // a PC key for the program: the outcome's `key`
  kBreak,      // the break key
  kSwallowed,  // kept from the browser, but no key reaches the program
  kBrowser,    // not the program's: left to the browser
};

struct BrowserKeyOutcome {
  BrowserKeyKind kind = BrowserKeyKind::kBrowser;
  Key key{};
  bool operator==(const BrowserKeyOutcome&) const = default;
};

BrowserKeyOutcome browserKey(const BrowserKeyEvent& event);

// The first code point of UTF-8 `text` when it is the only one, else none.
std::optional<char32_t> singleCodePoint(std::string_view text);
