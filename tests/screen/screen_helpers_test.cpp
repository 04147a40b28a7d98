/*
 * Checks the helpers built on the basic screen output: centred text, menu options and the wait for
 * a key. Each table row restarts the run, because an earlier row leaves its cells, cursor and
 * colour behind or has ended the program. Results are read back from screen memory and from the
 * counters of the scripted platform.
 */
#include <string>
#include <vector>

#include "screen/screen_helpers.h"
#include "screen_fixture.h"

namespace {

using ScreenHelpersTest = ScreenTest;

TEST_F(ScreenHelpersTest, CenterTextStartsAtHalfTheFreeWidthRoundedDown) {
  struct Case {
    int length, column;
  };
  // The column is (80 - length) / 2 rounded down: 21 characters leave 59 free and start in column
  // 29. Length 78 is the last that gives a valid column, 1.
  for (const Case& c : {Case{0, 40}, Case{1, 39}, Case{21, 29}, Case{40, 20}, Case{41, 19}, Case{78, 1}}) {
    SCOPED_TRACE(std::to_string(c.length) + " characters");
    restart();
    setColour(11, 1);
    centerText(12, std::string(static_cast<std::size_t>(c.length), 'c'));
    // The factor drops the indent for an empty text, since row() trims a row of blanks to nothing.
    EXPECT_EQ(row(12), std::string(static_cast<std::size_t>(c.column - 1) * (c.length > 0), ' ') +
                           std::string(static_cast<std::size_t>(c.length), 'c'));
    if (c.length > 0) {
      EXPECT_EQ(attributeAt(memory(), 12, c.column), 0x1B);
    }
    expectCursor(12, c.column + c.length);
    EXPECT_EQ(screen().attribute, 0x1B);
  }
}

TEST_F(ScreenHelpersTest, CenterTextCannotPlaceLongTextsOrLeaveTheScreen) {
  struct Case {
    int row, length;
  };
  // Lengths 79 and 80 would fit a row, but half the free width is then column 0, which is refused.
  for (const Case& c : {Case{12, 79}, Case{12, 80}, Case{12, 81}, Case{12, 200}, Case{0, 10}, Case{26, 10}}) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ", " + std::to_string(c.length) + " characters");
    restart();
    EXPECT_EQ(endingFailure([&] { centerText(c.row, std::string(static_cast<std::size_t>(c.length), 'c')); }),
              kFailureBadArgument);
  }
}

TEST_F(ScreenHelpersTest, PrintOptionHighlightsTheCommandLetter) {
  struct Case {
    const char* label;
    int lastColumn;
  };
  for (const Case& c : {Case{"Xit", 3}, Case{"H", 1}, Case{"Category selection", 18}}) {
    SCOPED_TRACE(c.label);
    restart();
    setColour(7, 1);
    moveCursor(3, 5);
    printOption(c.label);
    EXPECT_EQ(row(3), std::string(4, ' ') + c.label);
    // The background 1 set before the call stays. Only the foreground changes, to 14 for the first
    // letter and 10 for the rest.
    EXPECT_EQ(attributeAt(memory(), 3, 5), 0x1E);
    for (int column = 6; column < 5 + c.lastColumn; ++column) EXPECT_EQ(attributeAt(memory(), 3, column), 0x1A);
    expectCursor(3, 5 + c.lastColumn);
    // The foreground 10 stays set afterwards, even for a label of one letter.
    EXPECT_EQ(screen().attribute, 0x1A);
  }
}

TEST_F(ScreenHelpersTest, PrintOptionOfAnEmptyLabelIsFailure5) {
  EXPECT_EQ(endingFailure([] { printOption(""); }), kFailureBadArgument);
}

TEST_F(ScreenHelpersTest, WaitKeyTakesExactlyOneKeyAndShowsNothing) {
  platform.typeKey(kUpArrow);
  platform.typeText("ab");
  moveCursor(4, 4);
  const ScreenMemory before = memory();
  waitKey();
  EXPECT_EQ(platform.keysWaiting(), 2u);
  waitKey();
  EXPECT_EQ(pollKey(), "b");
  EXPECT_EQ(memory(), before);
  expectCursor(4, 4);
  EXPECT_GE(platform.presents(), 1);
}

TEST_F(ScreenHelpersTest, WaitKeyBlocksInsteadOfPolling) {
  // With no key to come, a wait that blocks reaches the platform's wait, which ends the script.
  EXPECT_THROW(waitKey(), ScriptExhausted);
  EXPECT_EQ(platform.presents(), 1);
}

TEST_F(ScreenHelpersTest, WaitKeyEndsOnTheBreak) {
  platform.typeBreak();
  platform.typeText("k");
  // The 0 stands for an end without a report; the k behind the break is thrown away.
  EXPECT_EQ(endingFailure([] { waitKey(); }), 0);
  EXPECT_EQ(platform.keysWaiting(), 0u);
}

}  // namespace
