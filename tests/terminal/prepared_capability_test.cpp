#include "screen/terminal/prepared_capability.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Capability strings as terminal descriptions have them: the plain forms expanded directly, and forms
// only the terminfo library expands (conditions, arithmetic, characters, widths, a %i after a
// parameter, padding that spans a parameter, a stray %).
constexpr const char* kCapabilities[] = {
    "\x1b[%i%p1%d;%p2%dH",                                                // cup, ANSI
    "\x1b[%i%p1%d;%p2%dH$<5>",                                            // cup with padding
    "\x1b[%p2%d;%p1%dH",                                                  // parameters the other way round
    "\x1b&a%p1%dy%p2%dC",                                                 // row and column, counted from 0
    "\x1b[%p1%dC", "\x1b[%p1%dX", "\x1b[%p1%dS", "\x1b[%i%p1%dG",         // cuf, ech, indn, hpa
    "\x1b[%i%p1%d;%p2%dr",                                                // csr
    "\x1b[3%p1%dm", "\x1b[4%p1%dm",                                       // setaf, setab with 8 colours
    "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",  // setaf with 256 colours
    "\x1b[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m",  // setf
    "\x1b=%p1%' '%+%c%p2%' '%+%c",                                        // cup as characters
    "\x1b[%i%p1%2d;%p2%03dH",                                             // widths
    "\x1b[%p1%d%i;%p2%dH",                                                // %i after a parameter
    "\x1b[?5h$<100/>\x1b[?5l",                                            // padding, no parameter
    "\x1b[%p1%dA$<%p2%d>",                                                // padding spanning a parameter
    "\x1b[%p1%dA$<%p2%c>x",                                               // ... one that may write a '>'
    "\x1b[%p1%dA$<",                                                      // a padding never closed
    "$<2>\x1b[%p1%dB$<3*>",                                               // padding at both ends
    "100%% at %p1%d",                                                     // a literal percent
    "\x1b[H\x1b[2J", "\x07", "\r", "\x1b[K",                              // no parameters
    "abc%",                                                               // a stray % at the end
};

constexpr int kFirsts[] = {0, 1, 7, 8, 9, 10, 15, 23, 24, 99, 100, 255};
constexpr int kSeconds[] = {0, 1, 9, 10, 62, 79, 80, 999};  // 62: '>'

TEST(PreparedCapability, ExpandsAsTheTerminfoLibraryDoesWithoutPadding) {
  for (const char* capability : kCapabilities) {
    SCOPED_TRACE(testing::PrintToString(std::string(capability)));
    const PreparedCapability prepared{std::string(capability)};
    EXPECT_FALSE(prepared.empty());
    for (const int first : kFirsts) {
      for (const int second : kSeconds) {
        SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(second));
        const std::string expected = expandCapability(capability, first, second);
        EXPECT_EQ(prepared.expand(first, second), expected);
        EXPECT_EQ(prepared.length(first, second), expected.size());
        std::string out = "before";
        prepared.appendTo(out, first, second);
        EXPECT_EQ(out, "before" + expected);
        EXPECT_EQ(prepared.expand(first, second), expected) << "expanded a second time";
      }
    }
  }
}

TEST(PreparedCapability, MissingCapabilityExpandsToNothing) {
  const PreparedCapability missing;
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(missing.expand(3, 4), "");
  EXPECT_EQ(missing.length(3, 4), 0U);
  std::string out = "x";
  missing.appendTo(out, 3, 4);
  EXPECT_EQ(out, "x");
  EXPECT_TRUE(PreparedCapability(std::string()).empty());
}

// A string that keeps a value in one of terminfo's variables expands to something else each time for
// the same parameters: no earlier expansion may stand in for it.
TEST(PreparedCapability, StringWithVariablesIsExpandedEachTime) {
  const PreparedCapability previous{std::string("%gA%d%p1%PA")};  // writes the value the last call left
  previous.expand(5);
  EXPECT_EQ(previous.expand(7), "5");
  EXPECT_EQ(previous.expand(7), "7");
}

}  // namespace
