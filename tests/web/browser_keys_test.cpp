/*
 * Checks how one browser keystroke is translated: into a PC key, into the break, into nothing
 * because it is swallowed, or left to the browser. Tables pair a made-up event with the expected
 * outcome, and one helper runs each table through the translation and names the failing row. The
 * tables depend on one another, as the browser's shortcuts are exceptions to the general rules for
 * Ctrl, Alt and function keys. The last test covers the UTF-8 reader that accepts a text only if
 * it is a single character.
 */
#include "screen/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `event` is what the browser reports and `outcome` what the translation must make of it.
struct Case {
  std::string name;  // what the row shows
  BrowserKeyEvent event;
  BrowserKeyOutcome outcome;
};

// `key` is the character or name that the keystroke produces, `code` the place of the key on the
// keyboard. Each letter in `modifiers` sets one flag, in any order: C for Ctrl, A for Alt, S for
// Shift and M for Meta, so "CA" means Ctrl and Alt together.
BrowserKeyEvent press(std::string_view key, std::string_view code, std::string_view modifiers = "") {
  BrowserKeyEvent event{key, code};
  event.ctrl = modifiers.find('C') != std::string_view::npos;
  event.alt = modifiers.find('A') != std::string_view::npos;
  event.shift = modifiers.find('S') != std::string_view::npos;
  event.meta = modifiers.find('M') != std::string_view::npos;
  return event;
}

BrowserKeyOutcome gives(Key key) { return {BrowserKeyKind::kKey, key}; }
// These three outcomes carry an empty key. The tables compare the key for them as well, so a
// swallowed keystroke that still brought a code along would fail.
constexpr BrowserKeyOutcome kBreak{BrowserKeyKind::kBreak, {}};
constexpr BrowserKeyOutcome kSwallowed{BrowserKeyKind::kSwallowed, {}};
constexpr BrowserKeyOutcome kBrowser{BrowserKeyKind::kBrowser, {}};

void expectTable(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const BrowserKeyOutcome outcome = browserKey(row.event);
    // The kinds are compared as integers so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(outcome.kind), static_cast<int>(row.outcome.kind));
    EXPECT_EQ(outcome.key.code, row.outcome.key.code);
    EXPECT_EQ(outcome.key.scan, row.outcome.key.scan);
  }
}

// The keys with a character carry the scan code that the terminal's decoder gives them.
TEST(BrowserKeys, EditingKeysGiveTheTerminalsCodesWhateverShiftOrCtrl) {
  // Ctrl+[ is Esc by the usual control rule: 0x5B with only its low five bits kept is 0x1B.
  // Shift+Tab is recognised by its place even when the browser cannot name the key, while another
  // unnamed key is left to the browser.
  expectTable({
      {"Enter", press("Enter", "Enter"), gives(kEnterKey)},
      {"keypad Enter", press("Enter", "NumpadEnter"), gives(kEnterKey)},
      {"Shift+Enter", press("Enter", "Enter", "S"), gives(kEnterKey)},
      {"Ctrl+Enter", press("Enter", "Enter", "C"), gives(kEnterKey)},
      {"Backspace", press("Backspace", "Backspace"), gives(kBackspaceKey)},
      {"Ctrl+Backspace", press("Backspace", "Backspace", "C"), gives(kBackspaceKey)},
      {"Esc", press("Escape", "Escape"), gives(kEscKey)},
      {"Ctrl+[ as Esc", press("[", "BracketLeft", "C"), gives(kEscKey)},
      {"Tab", press("Tab", "Tab"), gives(kTabKey)},
      {"Shift+Tab, the terminal's back-tab", press("Tab", "Tab", "S"), kSwallowed},
      {"Shift+Tab as a left tab the browser cannot name", press("Unidentified", "Tab", "S"), kSwallowed},
      {"an unnamed key elsewhere is still the browser's", press("Unidentified", "KeyQ"), kBrowser},
  });
}

// Function keys count up from F1 at 0x3B, so F4 is 0x3B + 3 = 0x3E and F6 is 0x3B + 5 = 0x40.
// Keypad 7 reports "Home" here, and the name decides, not the place. With Shift or Ctrl these rows
// are swallowed instead of passing as the plain key.
TEST(BrowserKeys, CursorAndFunctionKeysGiveTheirScanCodesAndNothingWhenModified) {
  expectTable({
      {"Up", press("ArrowUp", "ArrowUp"), gives(extendedKey(scan::kUp))},
      {"Down", press("ArrowDown", "ArrowDown"), gives(extendedKey(scan::kDown))},
      {"Left", press("ArrowLeft", "ArrowLeft"), gives(extendedKey(scan::kLeft))},
      {"Right", press("ArrowRight", "ArrowRight"), gives(extendedKey(scan::kRight))},
      {"keypad Home without NumLock", press("Home", "Numpad7"), gives(extendedKey(scan::kHome))},
      {"End", press("End", "End"), gives(extendedKey(scan::kEnd))},
      {"PgUp", press("PageUp", "PageUp"), gives(extendedKey(scan::kPageUp))},
      {"PgDn", press("PageDown", "PageDown"), gives(extendedKey(scan::kPageDown))},
      {"Ins", press("Insert", "Insert"), gives(extendedKey(scan::kInsert))},
      {"Del", press("Delete", "Delete"), gives(extendedKey(scan::kDelete))},
      {"F1", press("F1", "F1"), gives(extendedKey(0x3B))},
      {"F4", press("F4", "F4"), gives(extendedKey(0x3E))},
      {"F6", press("F6", "F6"), gives(extendedKey(0x40))},
      {"F10", press("F10", "F10"), gives(extendedKey(scan::kF10))},
      {"F11", press("F11", "F11"), gives(extendedKey(scan::kF11))},
      {"F12", press("F12", "F12"), gives(extendedKey(scan::kF12))},
      {"F13, no PC key", press("F13", "F13"), kSwallowed},
      {"Shift+Up", press("ArrowUp", "ArrowUp", "S"), kSwallowed},
      {"Ctrl+Right", press("ArrowRight", "ArrowRight", "C"), kSwallowed},
      {"Shift+F3", press("F3", "F3", "S"), kSwallowed},
  });
}

// The character decides and the place does not: e acute comes from the key of digit 2. Its bytes
// C3 A9 make U+00E9, which becomes 0x82 in the code page. A character without a byte there is
// swallowed, not replaced by a similar one. Ctrl and Alt together count as AltGr, so they type a
// character and start no command.
TEST(BrowserKeys, TypedCharactersGiveTheirCodePageBytes) {
  expectTable({
      {"a", press("a", "KeyA"), gives(characterKey('a'))},
      {"Shift+a", press("A", "KeyA", "S"), gives(characterKey('A'))},
      {"digit", press("3", "Digit3"), gives(characterKey('3'))},
      {"keypad digit", press("7", "Numpad7"), gives(characterKey('7'))},
      {"space", press(" ", "Space"), gives(characterKey(' '))},
      {"punctuation", press("?", "Slash", "S"), gives(characterKey('?'))},
      {"e acute", press("\xC3\xA9", "Digit2"), gives(characterKey(0x82))},
      {"German sharp s", press("\xC3\x9F", "Minus"), gives(characterKey(0xE1))},
      {"pound sign", press("\xC2\xA3", "Digit3", "S"), gives(characterKey(0x9C))},
      {"euro sign, not in the code page", press("\xE2\x82\xAC", "KeyE", "CA"), kSwallowed},
      {"AltGr as Ctrl+Alt types its character", press("@", "KeyQ", "CA"), gives(characterKey('@'))},
      {"AltGr with a code page character", press("\xC2\xB5", "KeyM", "CA"), gives(characterKey(0xE6))},
      {"a glyph of a control byte is no control byte", press("\xE2\x99\xAA", "KeyQ"), kSwallowed},
      {"a name no table knows", press("BrightnessUp", "BrightnessUp"), kSwallowed},
  });
}

// Ctrl with a letter gives the letter's number in the alphabet, so Z, the 26th, gives 0x1A; J is
// the exception and gives Enter. When the layout types no Latin letter, the key's place supplies
// it. Alt goes by place too, with the digits in keyboard order: 1 is 0x78 and 0, the tenth, is
// 0x78 + 9 = 0x81.
TEST(BrowserKeys, CtrlAndAltCombinationsGiveThePcsKeys) {
  expectTable({
      {"Ctrl+A", press("a", "KeyA", "C"), gives(characterKey(0x01))},
      {"Ctrl+Z", press("z", "KeyZ", "C"), gives(characterKey(0x1A))},
      {"Ctrl+H is the control code, not Backspace", press("h", "KeyH", "C"), gives(characterKey(0x08))},
      {"Ctrl+J, the line feed, is Enter", press("j", "KeyJ", "C"), gives(kEnterKey)},
      {"Ctrl+J with Caps Lock", press("J", "KeyJ", "C"), gives(kEnterKey)},
      {"Ctrl+J on a Cyrillic layout by its place", press("\xD0\xBE", "KeyJ", "C"), gives(kEnterKey)},
      {"Ctrl+letter on a Cyrillic layout by its place", press("\xD1\x84", "KeyA", "C"), gives(characterKey(0x01))},
      {"Ctrl+2 gives NUL's key", press("2", "Digit2", "C"), gives(extendedKey(scan::kCtrlAt))},
      {"Ctrl+Space gives NUL's key", press(" ", "Space", "C"), gives(extendedKey(scan::kCtrlAt))},
      {"Alt+Q", press("q", "KeyQ", "A"), gives(extendedKey(0x10))},
      {"Alt+Shift+M", press("M", "KeyM", "AS"), gives(extendedKey(0x32))},
      {"Alt+1", press("1", "Digit1", "A"), gives(extendedKey(0x78))},
      {"Alt+0", press("0", "Digit0", "A"), gives(extendedKey(0x81))},
      {"Alt+letter by its place, as a Mac's Option types another character", press("\xC3\xA5", "KeyA", "A"),
       gives(extendedKey(0x1E))},
      {"Alt+Enter", press("Enter", "Enter", "A"), kSwallowed},
      {"Alt+punctuation", press(",", "Comma", "A"), kSwallowed},
  });
}

// C has to be taken out before the general rule for Ctrl and a letter, which would turn it into
// the character 0x03. Adding Shift makes it a browser shortcut again.
TEST(BrowserKeys, CtrlCAndCtrlBreakAreTheBreak) {
  expectTable({
      {"Ctrl+C", press("c", "KeyC", "C"), kBreak},
      {"Ctrl+C with Caps Lock", press("C", "KeyC", "C"), kBreak},
      {"Ctrl+C on a Cyrillic layout", press("\xD1\x81", "KeyC", "C"), kBreak},
      {"Ctrl+Break", press("Cancel", "Pause", "C"), kBreak},
      {"Ctrl+Shift+C stays the browser's", press("C", "KeyC", "CS"), kBrowser},
  });
}

// Many of these would otherwise fall under the rules tested above: Ctrl+R would be the character
// 0x12, and F5 lies between F4 and F6, which the program receives. The exceptions are narrow,
// since Ctrl+PgDn belongs to the browser while Ctrl+Right is swallowed. A change to the general
// rules therefore has to leave this table intact.
TEST(BrowserKeys, ThePlayersBrowserShortcutsStayTheBrowsers) {
  expectTable({
      {"F5 reload", press("F5", "F5"), kBrowser},
      {"Ctrl+F5 reload", press("F5", "F5", "C"), kBrowser},
      {"Ctrl+R reload", press("r", "KeyR", "C"), kBrowser},
      {"Ctrl+Shift+R reload", press("R", "KeyR", "CS"), kBrowser},
      {"Ctrl+W close", press("w", "KeyW", "C"), kBrowser},
      {"Ctrl+T new tab", press("t", "KeyT", "C"), kBrowser},
      {"Ctrl+N new window", press("n", "KeyN", "C"), kBrowser},
      {"Ctrl+Tab", press("Tab", "Tab", "C"), kBrowser},
      {"Ctrl+PgDn", press("PageDown", "PageDown", "C"), kBrowser},
      {"Ctrl+plus zoom", press("+", "Equal", "CS"), kBrowser},
      {"Ctrl+= zoom", press("=", "Equal", "C"), kBrowser},
      {"Ctrl+minus zoom", press("-", "Minus", "C"), kBrowser},
      {"Ctrl+0 zoom", press("0", "Digit0", "C"), kBrowser},
      {"Ctrl+1 first tab", press("1", "Digit1", "C"), kBrowser},
      {"keypad Ctrl+plus", press("+", "NumpadAdd", "C"), kBrowser},
      {"Ctrl+Shift+I tools", press("I", "KeyI", "CS"), kBrowser},
      {"Cmd+R", press("r", "KeyR", "M"), kBrowser},
      {"Cmd+W", press("w", "KeyW", "M"), kBrowser},
      {"Alt+F4", press("F4", "F4", "A"), kBrowser},
      {"Alt+Left history", press("ArrowLeft", "ArrowLeft", "A"), kBrowser},
  });
}

// Modifiers arrive as keystrokes with their own flag already set, so the flag alone must not make
// them a combination. The input method's row has the place of the letter A, yet no letter may be
// made from it, because the text is still being composed.
TEST(BrowserKeys, KeystrokesWithoutAKeyOfTheirOwnAreTheBrowsers) {
  expectTable({
      {"Shift alone", press("Shift", "ShiftLeft", "S"), kBrowser},
      {"Control alone", press("Control", "ControlLeft", "C"), kBrowser},
      {"Alt alone", press("Alt", "AltLeft", "A"), kBrowser},
      {"AltGr alone", press("AltGraph", "AltRight"), kBrowser},
      {"Caps Lock", press("CapsLock", "CapsLock"), kBrowser},
      {"dead key", press("Dead", "BracketLeft"), kBrowser},
      {"a phone's keyboard", press("Unidentified", ""), kBrowser},
      {"an input method", press("Process", "KeyA"), kBrowser},
  });
}

// A browser gives typed characters and key names in the same field. Being exactly one code point
// is what sets "a" apart from a name such as "Enter".
TEST(BrowserKeys, SingleCodePointTakesOnlyOneWholeCharacter) {
  EXPECT_EQ(singleCodePoint("a"), U'a');
  EXPECT_EQ(singleCodePoint("\xC3\xA9"), U'\u00E9');
  EXPECT_EQ(singleCodePoint("\xE2\x82\xAC"), U'\u20AC');
  // The longest form, four bytes: the payload bits of F0 9F 98 80 join to 0x1F000 + 0x600 =
  // 0x1F600.
  EXPECT_EQ(singleCodePoint("\xF0\x9F\x98\x80"), U'\U0001F600');
  EXPECT_EQ(singleCodePoint(""), std::nullopt);
  EXPECT_EQ(singleCodePoint("ab"), std::nullopt);
  EXPECT_EQ(singleCodePoint("Enter"), std::nullopt);
  // The lead byte C3 announces one more byte, so the text ends too early and gives nothing, not a
  // partial value.
  EXPECT_EQ(singleCodePoint("\xC3"), std::nullopt);       // cut short
  EXPECT_EQ(singleCodePoint("\xC3\x28"), std::nullopt);   // no continuation byte
  EXPECT_EQ(singleCodePoint("\xA9"), std::nullopt);       // a continuation byte alone
}

}  // namespace
