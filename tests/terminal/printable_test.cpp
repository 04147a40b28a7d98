// Text from outside made safe for a sentence on the terminal: no byte of it may act as a control,
// and what is plainly readable (ASCII, UTF-8 letters) stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "screen/terminal/printable.h"

namespace {

TEST(Printable, ControlsAndBrokenUtf8ShowEscapedAndLettersStay) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain ASCII", "xterm-256color", "xterm-256color"},
      {"empty", "", ""},
      {"an escape sequence", "x\033[31mred", "x\\x1B[31mred"},
      {"line feed, tab, bell, NUL", std::string("a\n\t\a\0b", 6), "a\\x0A\\x09\\x07\\x00b"},
      {"DEL", "a\x7F", "a\\x7F"},
      {"a backslash, doubled so that an escape cannot be faked", "a\\x1B", "a\\\\x1B"},
      {"UTF-8 letters", "/home/Jos\xC3\xA9/\xE2\x95\x94", "/home/Jos\xC3\xA9/\xE2\x95\x94"},
      {"a raw C1 control (CSI)", "a\x9B" "31m", "a\\x9B31m"},
      {"a C1 control in UTF-8", "a\xC2\x9B" "31m", "a\\xC2\\x9B31m"},
      {"U+00A0, the first after the C1 controls", "a\xC2\xA0", "a\xC2\xA0"},
      {"a Latin-1 byte, not UTF-8", "caf\xE9", "caf\\xE9"},
      {"a character cut short", "a\xE2\x95", "a\\xE2\\x95"},
      {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"a four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(printable(c.text), c.shown);
  }
}

}  // namespace
