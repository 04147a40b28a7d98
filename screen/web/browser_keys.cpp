#include "screen/web/browser_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "screen/cp437.h"

namespace {

constexpr BrowserKeyOutcome kBrowser{BrowserKeyKind::kBrowser, {}};
constexpr BrowserKeyOutcome kSwallowed{BrowserKeyKind::kSwallowed, {}};
constexpr BrowserKeyOutcome kBreak{BrowserKeyKind::kBreak, {}};

constexpr BrowserKeyOutcome give(Key key) { return {BrowserKeyKind::kKey, key}; }

// Keys whose names say they bring no keystroke of their own.
bool isNoKeystroke(std::string_view key) {
  static constexpr std::array<std::string_view, 14> kNames = {
      "Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock", "ScrollLock",
      "Fn", "Dead", "Process", "Unidentified", "Compose"};
  for (const auto name : kNames) {
    if (key == name) return true;
  }
  return key.empty();
}

// The keys that a terminal sends as one control byte, which no modifier changes.
std::optional<Key> singleByteKey(std::string_view key) {
  if (key == "Enter") return kEnterKey;
  if (key == "Backspace") return kBackspaceKey;
  if (key == "Escape" || key == "Esc") return kEscKey;
  return std::nullopt;
}

std::optional<std::uint8_t> cursorScan(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kKeys = {{
      {"ArrowUp", scan::kUp},
      {"ArrowDown", scan::kDown},
      {"ArrowLeft", scan::kLeft},
      {"ArrowRight", scan::kRight},
      {"Home", scan::kHome},
      {"End", scan::kEnd},
      {"PageUp", scan::kPageUp},
      {"PageDown", scan::kPageDown},
      {"Insert", scan::kInsert},
      {"Delete", scan::kDelete},
  }};
  for (const auto& [name, scanCode] : kKeys) {
    if (key == name) return scanCode;
  }
  return std::nullopt;
}

// 1 to 24 for "F1" to "F24", else 0.
int functionNumber(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number >= 1 && number <= 24 ? number : 0;
}

// The letter or digit printed on the key at `code`'s place ("KeyQ", "Digit1"), lower case.
std::optional<char> placeCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return code[5];
  return std::nullopt;
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letter a keystroke means: the layout's own when it is a Latin letter, else the key's place (a
// Cyrillic layout's Ctrl+C is still Ctrl+C).
std::optional<char> keystrokeLetter(const BrowserKeyEvent& event) {
  const auto typed = singleCodePoint(event.key);
  if (typed && isAsciiLetter(*typed)) return static_cast<char>(*typed | 0x20);
  const auto place = placeCharacter(event.code);
  if (place && *place >= 'a' && *place <= 'z') return place;
  return std::nullopt;
}

bool isBrowserShortcutWithCtrl(const BrowserKeyEvent& event) {
  if (event.shift) return true;
  const std::string_view key = event.key;
  if (key == "Tab" || key == "PageUp" || key == "PageDown" || key == "F4") return true;
  if (key == "+" || key == "=" || key == "-" || key == "_") return true;
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && key[0] != '2') return true;  // zoom, tabs
  if (event.code == "NumpadAdd" || event.code == "NumpadSubtract" || event.code == "Numpad0") return true;
  const auto letter = keystrokeLetter(event);
  return letter && (*letter == 'r' || *letter == 'w' || *letter == 't' || *letter == 'n');
}

BrowserKeyOutcome ctrlKeystroke(const BrowserKeyEvent& event) {
  if (isBrowserShortcutWithCtrl(event)) return kBrowser;
  const auto letter = keystrokeLetter(event);
  if (letter == 'c') return kBreak;
  // The terminal takes a line feed for Enter, so that a pasted line ending in one opens its chapter;
  // the same keystroke here must not type a line feed into the line instead.
  if (letter == 'j') return give(kEnterKey);
  if (letter) return give(*ctrlKey(*letter));
  if (event.key == "2" || event.key == "@" || event.key == " ") return give(extendedKey(scan::kCtrlAt));
  if (event.key == "[") return give(kEscKey);
  return kSwallowed;
}

BrowserKeyOutcome altKeystroke(const BrowserKeyEvent& event) {
  if (functionNumber(event.key) != 0 || cursorScan(event.key)) return kBrowser;
  if (const auto place = placeCharacter(event.code)) return give(*altKey(*place));
  return kSwallowed;
}

BrowserKeyOutcome typedCharacter(std::string_view key) {
  const auto codePoint = singleCodePoint(key);
  if (!codePoint) return kSwallowed;  // a name this table does not know
  const auto byte = cp437FromUnicode(*codePoint);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return kSwallowed;
  return give(characterKey(*byte));
}

BrowserKeyOutcome namedKeystroke(const BrowserKeyEvent& event) {
  const bool modified = event.shift || event.ctrl || event.alt;
  if (event.key == "Tab") return event.shift ? kSwallowed : give(kTabKey);
  if (const auto scanCode = cursorScan(event.key)) return modified ? kSwallowed : give(extendedKey(*scanCode));
  if (const int number = functionNumber(event.key)) {
    if (number > 12 || modified) return kSwallowed;
    return give(functionKey(number));
  }
  return typedCharacter(event.key);
}

}  // namespace

std::optional<char32_t> singleCodePoint(std::string_view text) {
  const auto decoded = utf8Decode(text);
  if (!decoded || decoded->length != text.size()) return std::nullopt;
  return decoded->codePoint;
}

BrowserKeyOutcome browserKey(const BrowserKeyEvent& event) {
  // Some keyboard layouts give Shift+Tab a key of its own (a left tab) that the browser cannot name;
  // its place is still the Tab key's, and left to the browser it would take the focus off the screen.
  if (event.key == "Unidentified" && event.code == "Tab") {
    BrowserKeyEvent tab = event;
    tab.key = "Tab";
    return browserKey(tab);
  }
  if (event.meta || isNoKeystroke(event.key)) return kBrowser;
  if (event.key == "F5" || event.key == "Cancel") return event.key == "Cancel" ? kBreak : kBrowser;
  if (const auto byte = singleByteKey(event.key); byte && !event.alt) return give(*byte);
  // Windows reports AltGr as Ctrl and Alt together; what it types is a character.
  if (event.ctrl && event.alt) {
    const auto typed = singleCodePoint(event.key);
    return typed && *typed > 0x20 && !isAsciiLetter(*typed) && !(*typed >= '0' && *typed <= '9')
               ? typedCharacter(event.key)
               : kSwallowed;
  }
  if (event.ctrl) return ctrlKeystroke(event);
  if (event.alt) return altKeystroke(event);
  return namedKeystroke(event);
}
