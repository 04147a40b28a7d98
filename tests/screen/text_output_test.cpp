/*
 * Checks text output: control bytes, wrapping, scrolling, the line-fit rule, colours, cursor moves
 * and the display update. Rows 1 to 24 form the window that scrolls, while row 25 keeps its place.
 * A wrap at the bottom caused by the last byte of a call only sets scrollPending; the next output
 * carries it out, and moveCursor or clearScreen drops it. Many tests mark the rows with letters
 * and compare them with scrolledSinceUpdate, so that both the cells and the count are checked.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace {

using TextOutputTest = ScreenTest;

// Puts a mark at the start of every row, "A" on row 1 to "Y" on row 25, to follow rows through scrolls.
void markRows() {
  // Each mark follows its own moveCursor, so marking causes no scroll even on rows 24 and 25.
  for (int r = 1; r <= kScreenRows; ++r) {
    moveCursor(r, 1);
    printText(std::string(1, static_cast<char>('A' + r - 1)));
  }
}

TEST_F(TextOutputTest, BytesBelow20hThatAreNoControlsAreWrittenAsGlyphs) {
  setColour(12, 1);
  // The length is given because the first byte is 00h, which would otherwise end the string.
  const std::string glyphs("\x00\x01\x08\x0E\x1B\x7F\xFF", 7);
  printText(glyphs);
  EXPECT_EQ(rowText(memory(), 1).substr(0, 7), glyphs);
  for (int column = 1; column <= 7; ++column) EXPECT_EQ(attributeAt(memory(), 1, column), 0x1C);
  expectCursor(1, 8);
}

TEST_F(TextOutputTest, ControlBytesMoveTheCursorAsThePcDoes) {
  struct Case {
    const char* name;
    int row, column;
    const char* bytes;
    int endRow, endColumn, scrolls;
  };
  // A tab leads to the next of columns 9, 17 and so on. Line feed and carriage return both go to
  // column 1 of the next row. Left and right pass over the row ends but stop at 1, 1 and at column
  // 80 of rows 24 and 25. Down stops at row 24, and a move up or left from row 25 enters row 24.
  const std::vector<Case> cases = {
      {"tab from column 1", 3, 1, "\t", 3, 9, 0},
      {"tab from column 5", 3, 5, "\t", 3, 9, 0},
      {"tab from column 8", 3, 8, "\t", 3, 9, 0},
      {"tab from column 9", 3, 9, "\t", 3, 17, 0},
      {"tab from column 80 wraps", 3, 80, "\t", 4, 1, 0},
      {"line feed", 3, 10, "\n", 4, 1, 0},
      {"carriage return", 3, 10, "\r", 4, 1, 0},
      {"line end on row 24 scrolls", 24, 10, "\r", 24, 1, 1},
      {"line end on row 25 scrolls", 25, 10, "\n", 24, 1, 1},
      {"home", 10, 40, "\x0B", 1, 1, 0},
      {"right", 5, 10, "\x1C", 5, 11, 0},
      {"right from column 80", 5, 80, "\x1C", 6, 1, 0},
      {"right at column 80 of row 24", 24, 80, "\x1C", 24, 80, 0},
      {"right at column 80 of row 25", 25, 80, "\x1C", 25, 80, 0},
      {"left", 5, 10, "\x1D", 5, 9, 0},
      {"left from column 1", 5, 1, "\x1D", 4, 80, 0},
      {"left at row 1 column 1", 1, 1, "\x1D", 1, 1, 0},
      {"left from row 25 column 1", 25, 1, "\x1D", 24, 80, 0},
      {"up", 5, 10, "\x1E", 4, 10, 0},
      {"up on row 1", 1, 10, "\x1E", 1, 10, 0},
      {"up from row 25", 25, 3, "\x1E", 24, 3, 0},
      {"down", 5, 10, "\x1F", 6, 10, 0},
      {"down on row 24", 24, 10, "\x1F", 24, 10, 0},
      {"down on row 25", 25, 10, "\x1F", 25, 10, 0},
      {"bell", 5, 10, "\a", 5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    markRows();
    moveCursor(c.row, c.column);
    printText(c.bytes);
    expectCursor(c.endRow, c.endColumn);
    EXPECT_EQ(screen().scrolledSinceUpdate(), c.scrolls);
    // No case scrolls more than once, so the letter on row 1 is A or B, and row 25 must keep its
    // Y.
    EXPECT_EQ(row(1), c.scrolls == 0 ? "A" : "B");
    EXPECT_EQ(row(25), "Y");
  }
}

TEST_F(TextOutputTest, TabWritesBlanksInTheAttribute) {
  moveCursor(1, 3);
  printText("#########");
  setColour(10, 1);
  moveCursor(1, 3);
  printText("x\ty");
  // The x is in column 3, the tab blanks columns 4 to 8 and y follows in column 9. The # in
  // columns 10 and 11 stay, with their old attribute 07h.
  EXPECT_EQ(row(1), "  x     y##");
  for (int column = 3; column <= 9; ++column) EXPECT_EQ(attributeAt(memory(), 1, column), 0x1A);
  EXPECT_EQ(attributeAt(memory(), 1, 10), 0x07);
}

TEST_F(TextOutputTest, BellSoundsWithoutStoppingAndWritesNothing) {
  printText("a\ab");
  EXPECT_EQ(platform.bells(), 1);
  EXPECT_EQ(row(1), "ab");
  // The platform's clock has not moved, so the bell made the program wait for nothing.
  EXPECT_EQ(platform.now(), platform.started());
}

TEST_F(TextOutputTest, FormFeedClearsTheScreenInTheAttribute) {
  markRows();
  setColour(10, 0);
  moveCursor(5, 5);
  // The literal is split because a hexadecimal escape takes every hex digit that follows and would
  // swallow the c.
  printText("ab\x0C" "c");
  EXPECT_EQ(screenText(memory()), "c" + std::string(24, '\n'));
  // The clear includes row 25, which a scroll leaves alone.
  EXPECT_EQ(attributeAt(memory(), 25, 80), 0x0A);
  expectCursor(1, 2);
}

TEST_F(TextOutputTest, ClearScreenBlanksAllRowsAndForgetsThePendingScroll) {
  markRows();
  moveCursor(24, 80);
  printText("x");
  // Without a waiting scroll the checks at the end would prove nothing, so the test stops here if
  // there is none.
  ASSERT_TRUE(screen().scrollPending);
  setColour(10, 0);
  clearScreen();
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(characterAt(memory(), r, column), ' ');
      ASSERT_EQ(attributeAt(memory(), r, column), 0x0A);
    }
  }
  expectCursor(1, 1);
  EXPECT_FALSE(screen().scrollPending);
  // The waiting scroll is dropped and not carried out, so it must not be counted either.
  EXPECT_EQ(screen().scrolledSinceUpdate(), 0);
}

TEST_F(TextOutputTest, WritePastColumn80ContinuesOnTheNextRow) {
  moveCursor(3, 80);
  printText("a");
  // Above row 24 the wrap is done at once, even on the last byte of a call.
  expectCursor(4, 1);
  printText("b");
  EXPECT_EQ(characterAt(memory(), 3, 80), 'a');
  EXPECT_EQ(row(4), "b");
  EXPECT_FALSE(screen().scrollPending);
}

TEST_F(TextOutputTest, ScrollMovesRows2To24UpAndBlanksRow24InTheAttribute) {
  markRows();
  setColour(4, 2);
  moveCursor(24, 7);
  endLine();
  EXPECT_EQ(row(1), "B");
  EXPECT_EQ(row(23), "X");
  EXPECT_EQ(row(24), "");
  // Foreground 4 on background 2 is 24h. The blanked row takes the current colours, while row 25
  // keeps its 07h.
  EXPECT_EQ(attributeAt(memory(), 24, 1), 0x24);
  EXPECT_EQ(attributeAt(memory(), 24, 80), 0x24);
  EXPECT_EQ(row(25), "Y");
  EXPECT_EQ(attributeAt(memory(), 25, 1), 0x07);
  expectCursor(24, 1);
}

TEST_F(TextOutputTest, WrapFromRow25ScrollsTheWindowAndGoesOnInRow24) {
  markRows();
  moveCursor(25, 1);
  // A text of more than 80 bytes is exempt from the line-fit rule. The first 80 fill row 25, the
  // wrap scrolls rows 1 to 24, and the last five go on in row 24.
  printText(std::string(85, 'z'));
  EXPECT_EQ(row(25), std::string(80, 'z'));
  EXPECT_EQ(row(24), "zzzzz");
  // The old row 24 moved up by one, so exactly one scroll took place.
  EXPECT_EQ(row(23), "X");
  expectCursor(24, 6);
}

TEST_F(TextOutputTest, WriteInColumn80OfRow24AsLastByteDelaysTheScroll) {
  markRows();
  moveCursor(24, 80);
  printText("x");
  EXPECT_TRUE(screen().scrollPending);
  expectCursor(24, 80);
  EXPECT_EQ(row(1), "A");

  // An explicit move drops the waiting scroll, so the x stays in column 80 of row 24 and later
  // output moves nothing.
  moveCursor(10, 1);
  EXPECT_FALSE(screen().scrollPending);
  printText("q");
  EXPECT_EQ(row(1), "A");
  EXPECT_EQ(characterAt(memory(), 24, 80), 'x');
  EXPECT_EQ(screen().scrolledSinceUpdate(), 0);
}

TEST_F(TextOutputTest, PendingScrollHappensBeforeTheNextOutput) {
  struct Case {
    const char* name;
    int row;
    const char* next;
    int endRow, endColumn, scrolls;
    const char* row24;
  };
  // The scroll first puts the cursor at 24, 1, and the new output starts from there. So "hello"
  // fits and needs no line end, cursor up ends on row 23, and a carriage return adds a second
  // scroll. A form feed clears the screen but still counts the one scroll, unlike clearScreen.
  const std::vector<Case> cases = {
      {"text on row 24", 24, "y", 24, 2, 1, "y"},
      {"text on row 25", 25, "y", 24, 2, 1, "y"},
      {"a control byte", 24, "\x1E", 23, 1, 1, ""},
      {"a text that would not fit column 80", 24, "hello", 24, 6, 1, "hello"},
      {"a line end leaves an empty row", 24, "\r", 24, 1, 2, ""},
      {"home", 24, "\x0B", 1, 1, 1, ""},
      {"a bell", 24, "\a", 24, 1, 1, ""},
      {"a form feed", 24, "\x0C", 1, 1, 1, ""},
      {"a tab", 24, "\t", 24, 9, 1, ""},
      {"cursor right", 24, "\x1C", 24, 2, 1, ""},
      {"cursor left", 24, "\x1D", 23, 80, 1, ""},
      {"cursor down", 24, "\x1F", 24, 1, 1, ""},
      {"cursor up after a write on row 25", 25, "\x1E", 23, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    markRows();
    moveCursor(c.row, 80);
    // The x is the whole text of its call, so it leaves the scroll waiting for the second call.
    printText("x");
    printText(c.next);
    expectCursor(c.endRow, c.endColumn);
    EXPECT_EQ(screen().scrolledSinceUpdate(), c.scrolls);
    EXPECT_EQ(row(24), c.row24);
    EXPECT_FALSE(screen().scrollPending);
  }
}

// Only a wrap on the call's very last byte waits; a tab's blanks count as written by its byte.
TEST_F(TextOutputTest, WrapFromTheBottomRowsWaitsOnlyOnTheLastByteOfACall) {
  struct Case {
    const char* name;
    int row, column;
    std::string bytes;  // texts of up to 80 bytes that fit, or longer ones, so that no line end comes first
    bool pending;
    int endRow, endColumn, scrolls;
  };
  // With one control byte added the text has 81 bytes, so the line-fit rule does not apply and it
  // starts where the cursor stands.
  const std::string fullRow(80, 'x');
  // The tab from column 73 writes eight blanks up to column 80 and waits like a glyph when it ends
  // the call. With an x after it the scroll comes at once and the x lands at 24, 1. Cursor right
  // reaches column 80 without writing, so nothing waits.
  const std::vector<Case> cases = {
      {"two bytes ending in column 80 of row 24", 24, 79, "ab", true, 24, 80, 0},
      {"a glyph in column 80 of row 24 before a control", 24, 1, fullRow + "\x1E", false, 23, 1, 1},
      {"a glyph in column 80 of row 25 before a bell", 25, 1, fullRow + "\a", false, 24, 1, 1},
      {"a tab from column 80 of row 24 as the last byte", 24, 80, "\t", true, 24, 80, 0},
      {"a tab from column 73 of row 24 as the last byte", 24, 73, "\t", true, 24, 80, 0},
      {"a tab from column 77 of row 25 as the last byte", 25, 77, "\t", true, 25, 80, 0},
      {"a tab from column 73 of row 24 before a glyph", 24, 73, "\tx", false, 24, 2, 1},
      {"a tab from column 73 of row 25 before a glyph", 25, 73, "\tx", false, 24, 2, 1},
      {"cursor right to column 80 of row 24", 24, 79, "\x1C", false, 24, 80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    markRows();
    moveCursor(c.row, c.column);
    printText(c.bytes);
    EXPECT_EQ(screen().scrollPending, c.pending);
    expectCursor(c.endRow, c.endColumn);
    EXPECT_EQ(screen().scrolledSinceUpdate(), c.scrolls);
    EXPECT_EQ(row(1), c.scrolls == 0 ? "A" : "B");
  }
}

TEST_F(TextOutputTest, PendingScrollBlanksRow24InTheAttributeOfItsTime) {
  moveCursor(24, 80);
  printText("x");
  // The colour changes while the scroll waits. The new row 24 is blanked in 52h, while the x goes
  // up to row 23 with its old 07h.
  setColour(2, 5);
  printText("a");
  EXPECT_EQ(characterAt(memory(), 23, 80), 'x');
  EXPECT_EQ(attributeAt(memory(), 23, 80), 0x07);
  EXPECT_EQ(row(24), "a");
  for (int column = 1; column <= kScreenColumns; ++column) EXPECT_EQ(attributeAt(memory(), 24, column), 0x52);
}

TEST_F(TextOutputTest, EmptyTextLeavesThePendingScrollPending) {
  moveCursor(24, 80);
  printText("x");
  // With no byte to write there is no output, so the waiting scroll is not carried out.
  printText("");
  EXPECT_TRUE(screen().scrollPending);
  EXPECT_EQ(screen().scrolledSinceUpdate(), 0);
}

TEST_F(TextOutputTest, LastByteInColumn80AboveRow24WrapsAtOnce) {
  moveCursor(23, 80);
  printText("x");
  EXPECT_FALSE(screen().scrollPending);
  expectCursor(24, 1);
}

TEST_F(TextOutputTest, EightyCharactersAndALineEndLeaveAnEmptyRow) {
  struct Case {
    int row;
    int textRow, endRow, scrolls;
  };
  // From row 5 the 80th character wraps to row 6 and the line end leads to row 7. From row 24 the
  // wrap waits, and the line end first carries it out and then scrolls again, so the text ends on
  // row 22 with the cursor on row 24.
  for (const Case& c : {Case{5, 5, 7, 0}, Case{24, 22, 24, 2}}) {
    SCOPED_TRACE("from row " + std::to_string(c.row));
    restart();
    moveCursor(c.row, 1);
    printText(std::string(80, 'a'));
    endLine();
    EXPECT_EQ(row(c.textRow), std::string(80, 'a'));
    EXPECT_EQ(row(c.textRow + 1), "");
    expectCursor(c.endRow, 1);
    EXPECT_EQ(screen().scrolledSinceUpdate(), c.scrolls);
  }
}

TEST_F(TextOutputTest, LineFitRuleEndsTheLineForTextsThatDoNotFit) {
  struct Case {
    int column;
    int length;
    bool endsLineFirst;
  };
  // The rule applies to texts of up to 80 bytes. From column 20 there is room for 61, so 62 moves
  // to the next row, but 81 or 100 stay and wrap.
  const std::vector<Case> cases = {
      {20, 70, true},  {20, 61, false}, {20, 62, true},  {1, 80, false},
      {2, 80, true},   {20, 81, false}, {20, 100, false}, {80, 1, false},
      {80, 2, true},   {1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " characters at column " + std::to_string(c.column));
    restart();
    moveCursor(5, c.column);
    printText(std::string(static_cast<std::size_t>(c.length), 'q'));
    const int startRow = c.endsLineFirst ? 6 : 5;
    const int startColumn = c.endsLineFirst ? 1 : c.column;
    if (c.length > 0) {
      EXPECT_EQ(characterAt(memory(), startRow, startColumn), 'q');
    }
    // The cell before the text must be blank, which shows that the text did not start earlier.
    if (startColumn > 1) {
      EXPECT_EQ(characterAt(memory(), startRow, startColumn - 1), ' ');
    }
    // Counts cells from 0 to find the one after the text. A length of 100 at column 20 gives 320 +
    // 19 + 100 = 439, which is row 6, column 40.
    const int end = (startRow - 1) * kScreenColumns + startColumn - 1 + c.length;
    expectCursor(end / kScreenColumns + 1, end % kScreenColumns + 1);
  }
}

TEST_F(TextOutputTest, LineFitLineEndOnRow24Scrolls) {
  markRows();
  moveCursor(24, 20);
  // Only 61 columns are free, so the line end comes first and scrolls; the text then starts in
  // column 1 of the new row 24.
  printText(std::string(70, 'q'));
  EXPECT_EQ(row(24), std::string(70, 'q'));
  EXPECT_EQ(row(23), "X");
  EXPECT_EQ(row(25), "Y");
}

TEST_F(TextOutputTest, NumberFieldIsRightAlignedInFourPositionsAndABlank) {
  struct Case {
    int number;
    const char* shown;
  };
  // The sign takes one of the four positions. The five digits of 12345 are not cut but widen the
  // field, and the blank still follows.
  for (const Case& c : {Case{7, "   7 "}, Case{0, "   0 "}, Case{42, "  42 "}, Case{1234, "1234 "},
                        Case{-5, "  -5 "}, Case{12345, "12345 "}}) {
    SCOPED_TRACE(c.number);
    restart();
    moveCursor(2, 3);
    printNumberField(c.number);
    // rowText keeps trailing blanks, which row() would trim, so the blank after the number is
    // really compared.
    EXPECT_EQ(rowText(memory(), 2).substr(2, std::string(c.shown).size()), c.shown);
  }
}

TEST_F(TextOutputTest, NumberFieldFollowsTheLineFitRule) {
  moveCursor(2, 77);
  // The field has five characters and four columns are free from 77 on. Its trailing blank counts,
  // so the whole field goes to row 3.
  printNumberField(3);
  EXPECT_EQ(row(3), "   3");
  expectCursor(3, 6);
}

TEST_F(TextOutputTest, SetColourSetsWhatIsGivenAndKeepsTheRest) {
  struct Case {
    const char* name;
    // The calls are made in turn; one value sets only the foreground, two set both colours.
    std::vector<std::vector<int>> calls;
    int attribute;
  };
  // The low four bits hold the foreground, the next three the background and the top bit blink,
  // which foregrounds from 16 on set. So 20 on 15 gives 4 with blink on 7, which is F4h.
  const std::vector<Case> cases = {
      {"foreground", {{10}}, 0x0A},
      {"foreground 16 is black with blink", {{16}}, 0x80},
      {"foreground 31 is white with blink", {{31}}, 0x8F},
      {"blink goes off again", {{20}, {3}}, 0x03},
      {"foreground and background", {{15, 7}}, 0x7F},
      {"background modulo 8", {{2, 9}}, 0x12},
      {"background 15", {{20, 15}}, 0xF4},
      {"foreground keeps the background", {{1, 3}, {5}}, 0x35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    for (const std::vector<int>& call : c.calls) {
      if (call.size() == 1) setColour(call[0]);
      else setColour(call[0], call[1]);
    }
    EXPECT_EQ(screen().attribute, c.attribute);
  }
}

TEST_F(TextOutputTest, ColoursOutOfRangeAreFailure5) {
  struct Case {
    int foreground, background;
  };
  // Marks a call with one argument; it must differ from every background tried in the table.
  constexpr int kOnlyForeground = -99;
  // The values just beyond the ranges 0 to 31 and 0 to 15 are tried, on both sides.
  for (const Case& c : {Case{32, kOnlyForeground}, Case{-1, kOnlyForeground}, Case{1, 16}, Case{1, -1}, Case{32, 0}, Case{40000, 0}}) {
    SCOPED_TRACE(std::to_string(c.foreground) + ", " + std::to_string(c.background));
    restart();
    EXPECT_EQ(endingFailure([&] {
                if (c.background == kOnlyForeground) setColour(c.foreground);
                else setColour(c.foreground, c.background);
              }),
              kFailureBadArgument);
  }
}

TEST_F(TextOutputTest, MoveCursorAcceptsTheWholeScreen) {
  // The cursor may be placed on row 25, although line ends and scrolls lead back to row 24.
  moveCursor(25, 1);
  expectCursor(25, 1);
  moveCursor(1, 80);
  expectCursor(1, 80);
  printText("z");
  EXPECT_EQ(characterAt(memory(), 1, 80), 'z');
}

TEST_F(TextOutputTest, MoveCursorOffTheScreenIsFailure5) {
  struct Case {
    int row, column;
  };
  // Each limit of rows 1 to 25 and columns 1 to 80 is passed by one.
  for (const Case& c : {Case{26, 1}, Case{0, 1}, Case{1, 0}, Case{1, 81}, Case{-1, -1}}) {
    SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
    restart();
    EXPECT_EQ(endingFailure([&] { moveCursor(c.row, c.column); }), kFailureBadArgument);
  }
}

TEST_F(TextOutputTest, UpdateDisplayPresentsCellsCursorAndScrollsSinceTheLastUpdate) {
  moveCursor(24, 1);
  printText("a");
  // Both line ends start on row 24, so each one scrolls and the update has two scrolls to pass on.
  endLine();
  endLine();
  updateDisplay();
  EXPECT_EQ(platform.presents(), 1);
  EXPECT_EQ(platform.scrolledLines(), 2);
  EXPECT_EQ(platform.lastPresented(), memory());
  EXPECT_EQ(platform.lastCursorRow(), 24);
  EXPECT_EQ(platform.lastCursorColumn(), 1);
  EXPECT_FALSE(platform.lastCursorVisible());
  updateDisplay();
  // The total stays at 2 because the first update used up the count; passing it on again would
  // make 4.
  EXPECT_EQ(platform.scrolledLines(), 2);
}

}  // namespace
