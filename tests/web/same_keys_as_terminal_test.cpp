// The page's keys are the terminal's: for each keystroke, the key the browser mapping gives for its
// KeyboardEvent is the key the terminal's decoder gives for the bytes an xterm sends for the same
// keystroke. The two mappings were written apart; this holds them to each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/terminal/key_decoder.h"
#include "screen/web/browser_keys.h"

namespace {

struct Keystroke {
  const char* name;
  BrowserKeyEvent event;
  std::string xtermBytes;
};

BrowserKeyEvent plain(std::string_view key, std::string_view code) { return {key, code}; }
BrowserKeyEvent shifted(std::string_view key, std::string_view code) {
  BrowserKeyEvent event{key, code};
  event.shift = true;
  return event;
}
BrowserKeyEvent withCtrl(std::string_view key, std::string_view code) {
  BrowserKeyEvent event{key, code};
  event.ctrl = true;
  return event;
}
BrowserKeyEvent withAlt(std::string_view key, std::string_view code) {
  BrowserKeyEvent event{key, code};
  event.alt = true;
  return event;
}

// What an xterm in its normal cursor-key mode sends, with UTF-8 and the erase character 7Fh.
const std::vector<Keystroke> kKeystrokes = {
    {"a", plain("a", "KeyA"), "a"},
    {"Shift+A", shifted("A", "KeyA"), "A"},
    {"digit 7", plain("7", "Digit7"), "7"},
    {"blank", plain(" ", "Space"), " "},
    {"full stop", plain(".", "Period"), "."},
    {"Enter", plain("Enter", "Enter"), "\r"},
    {"Backspace", plain("Backspace", "Backspace"), "\x7f"},
    {"Tab", plain("Tab", "Tab"), "\t"},
    {"Esc", plain("Escape", "Escape"), "\x1b"},
    {"Up", plain("ArrowUp", "ArrowUp"), "\x1b[A"},
    {"Down", plain("ArrowDown", "ArrowDown"), "\x1b[B"},
    {"Right", plain("ArrowRight", "ArrowRight"), "\x1b[C"},
    {"Left", plain("ArrowLeft", "ArrowLeft"), "\x1b[D"},
    {"Home", plain("Home", "Home"), "\x1b[H"},
    {"End", plain("End", "End"), "\x1b[F"},
    {"PgUp", plain("PageUp", "PageUp"), "\x1b[5~"},
    {"PgDn", plain("PageDown", "PageDown"), "\x1b[6~"},
    {"Ins", plain("Insert", "Insert"), "\x1b[2~"},
    {"Del", plain("Delete", "Delete"), "\x1b[3~"},
    {"F1", plain("F1", "F1"), "\x1bOP"},
    {"F4", plain("F4", "F4"), "\x1bOS"},
    {"F5", plain("F5", "F5"), "\x1b[15~"},  // the browser keeps F5 (reload): no key either way below
    {"F6", plain("F6", "F6"), "\x1b[17~"},
    {"F10", plain("F10", "F10"), "\x1b[21~"},
    {"F11", plain("F11", "F11"), "\x1b[23~"},
    {"F12", plain("F12", "F12"), "\x1b[24~"},
    {"Alt+x", withAlt("x", "KeyX"), "\x1bx"},
    {"Alt+Shift+X", [] { BrowserKeyEvent e = withAlt("X", "KeyX"); e.shift = true; return e; }(), "\x1bX"},
    {"Alt+5", withAlt("5", "Digit5"), "\x1b" "5"},
    {"Ctrl+a", withCtrl("a", "KeyA"), "\x01"},
    {"Ctrl+z", withCtrl("z", "KeyZ"), "\x1a"},
    {"Ctrl+j, the line feed", withCtrl("j", "KeyJ"), "\n"},
    {"Ctrl+[", withCtrl("[", "BracketLeft"), "\x1b"},
    {"e acute", plain("\u00e9", ""), "\u00e9"},
    {"u diaeresis", plain("\u00fc", "BracketLeft"), "\u00fc"},
    {"C cedilla", shifted("\u00c7", ""), "\u00c7"},
    {"pound", shifted("\u00a3", "Digit3"), "\u00a3"},
    {"one half", plain("\u00bd", ""), "\u00bd"},
};

std::vector<Key> terminalKeys(const std::string& bytes) {
  KeyDecoder decoder(commonKeySequences(), 0x7F, true);
  std::vector<Key> keys;
  decoder.feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, keys);
  if (decoder.escapePending()) decoder.escapeTimedOut(keys);
  return keys;
}

TEST(SameKeysAsTheTerminal, EachKeystrokeGivesTheTerminalsKeyOrIsTheBrowsers) {
  for (const Keystroke& keystroke : kKeystrokes) {
    SCOPED_TRACE(keystroke.name);
    const BrowserKeyOutcome page = browserKey(keystroke.event);
    const std::vector<Key> terminal = terminalKeys(keystroke.xtermBytes);
    ASSERT_EQ(terminal.size(), 1u) << "the terminal's decoder gives one key";
    if (page.kind == BrowserKeyKind::kBrowser) {
      // Only the reload is kept from the program among these; everything else must reach it.
      EXPECT_STREQ(keystroke.name, "F5");
      continue;
    }
    ASSERT_EQ(static_cast<int>(page.kind), static_cast<int>(BrowserKeyKind::kKey));
    EXPECT_EQ(page.key.code, terminal[0].code);
    EXPECT_EQ(page.key.scan, terminal[0].scan);
  }
}

}  // namespace
