/*
 * Checks keyboard input: readLine with its editing and echo, pollKey, toUpper and the break. Keys
 * are put in the platform's script before the call, and the code under test takes them in order. A
 * script without Enter makes readLine run out of keys and throw ScriptExhausted, which leaves the
 * screen as it stands while a key is awaited, so the state in the middle of a line can be
 * examined.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace {

using TextInputTest = ScreenTest;

// Each key holds the character code first and 0 second, the form of a key that has a character.
std::vector<Key> letters(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back({static_cast<std::uint8_t>(c), 0});
  return keys;
}

std::vector<Key> operator+(std::vector<Key> keys, const std::vector<Key>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST_F(TextInputTest, ReadLineEditsTheTypedLine) {
  struct Case {
    const char* name;
    int column;
    std::vector<Key> keys;
    std::string line;
    std::string shown;  // rows 1 and 2 after the prompt "> " at row 1
  };
  // In the last case the prompt starts in column 77, so b lands in column 80 and the cursor wraps
  // to row 2. Backspace must return to column 80, where c then takes the place of b. Strings with
  // a 00h byte need an explicit length, or they would end at it.
  const std::vector<Case> cases = {
      {"backspace drops the last byte", 1, letters("ab") + std::vector{kBackspace} + letters("c") + std::vector{kEnter},
       "ac", "> ac\n"},
      {"left arrow acts as backspace", 1, letters("ab") + std::vector{kLeftArrow} + letters("c") + std::vector{kEnter},
       "ac", "> ac\n"},
      {"backspace on an empty line does nothing", 1, std::vector{kBackspace} + letters("x") + std::vector{kEnter},
       "x", "> x\n"},
      {"esc empties the line", 1, letters("abc") + std::vector{kEsc} + letters("d") + std::vector{kEnter},
       "d", "> d\n"},
      {"enter alone", 1, {kEnter}, "", ">\n"},
      {"a key without a character code adds 00h", 1, std::vector{kUpArrow} + letters("z") + std::vector{kEnter},
       std::string("\0z", 2), std::string("> \0z\n", 5)},
      {"backspace across a wrap", 77, letters("ab") + std::vector{kBackspace} + letters("c") + std::vector{kEnter},
       "ac", std::string(76, ' ') + "> ac\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // Assigning into the same object gives an empty script while the run goes on using this
    // platform.
    platform = MemoryPlatform();
    for (const Key& key : c.keys) platform.typeKey(key);
    moveCursor(1, c.column);
    EXPECT_EQ(readLine("> "), c.line);
    EXPECT_EQ(screenText(memory(), 1, 2), c.shown);
    // Enter moves one row down. In the wrap case 77 + 2 + 2 is 81, so the echo has already reached
    // row 2 and the line end leads to row 3.
    expectCursor(c.column + 2 + static_cast<int>(c.line.size()) > 80 ? 3 : 2, 1);
    EXPECT_FALSE(screen().cursorVisible);
  }
}

TEST_F(TextInputTest, BackspaceBlanksTheCellAndPutsTheCursorOnIt) {
  platform.typeText("ab");
  platform.typeKey(kBackspace);
  // The prompt fills columns 1 and 2, a is in 3 and b was in 4, which is where the cursor must be
  // after the erase.
  EXPECT_THROW(readLine("> "), ScriptExhausted);
  EXPECT_EQ(row(1), "> a");
  expectCursor(1, 4);
}

TEST_F(TextInputTest, EraseAfterAWrapReturnsToTheEndOfTheRowAbove) {
  platform.typeText("ab");
  platform.typeKey(kBackspace);
  moveCursor(5, 79);
  EXPECT_THROW(readLine(""), ScriptExhausted);
  // Index 78 is column 79: the a stays and the b in column 80 is blank again.
  EXPECT_EQ(rowText(memory(), 5).substr(78), "a ");
  expectCursor(5, 80);
}

TEST_F(TextInputTest, ReadLineKeepsTheFirst255Bytes) {
  const std::string typed(300, 'k');
  platform.typeLine(typed);
  const std::string line = readLine("");
  EXPECT_EQ(line, typed.substr(0, 255));
  // The echo stops with the line: three rows of 80 and one of 15 make 255, so the 45 surplus keys
  // show nothing.
  EXPECT_EQ(screenText(memory(), 1, 4), std::string(80, 'k') + "\n" + std::string(80, 'k') + "\n" +
                                           std::string(80, 'k') + "\n" + std::string(15, 'k'));
}

TEST_F(TextInputTest, BackspaceStillWorksOnAFullLine) {
  // The 256th byte is refused and leaves no trace, so Backspace removes the 255th and z takes its
  // place.
  platform.typeText(std::string(256, 'k'));
  platform.typeKey(kBackspace);
  platform.typeLine("z");
  EXPECT_EQ(readLine(""), std::string(254, 'k') + "z");
}

TEST_F(TextInputTest, TypedControlByteActsAsInOutput) {
  platform.typeText("a\a");
  platform.typeKey(kEnter);
  EXPECT_EQ(readLine(""), "a\a");
  EXPECT_EQ(platform.bells(), 1);
  EXPECT_EQ(row(1), "a");
}

TEST_F(TextInputTest, TypedControlBytesAreKeptAndMoveTheCursorAsOutputDoes) {
  struct Case {
    const char* name;
    char control;
    std::string shown;  // rows 1 to 6 after "> a", the control and "b" typed at row 5
    int endRow;         // after the line end that Enter writes
  };
  // After "> a" the cursor is in column 4 of row 5. Cursor left therefore puts b over the a,
  // cursor up puts it in column 4 of row 4, and the tab leads to column 9.
  const std::vector<Case> cases = {
      {"line feed", '\n', "\n\n\n\n> a\nb", 7},
      {"tab", '\t', "\n\n\n\n> a     b\n", 6},
      {"home", '\x0B', "b\n\n\n\n> a\n", 2},
      {"form feed", '\x0C', "b\n\n\n\n\n", 2},
      {"cursor up", '\x1E', "\n\n\n   b\n> a\n", 5},
      {"cursor left", '\x1D', "\n\n\n\n> b\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform = MemoryPlatform();
    restart();
    platform.typeText(std::string{'a', c.control, 'b'});
    platform.typeKey(kEnter);
    moveCursor(5, 1);
    EXPECT_EQ(readLine("> "), (std::string{'a', c.control, 'b'}));
    EXPECT_EQ(screenText(memory(), 1, 6), c.shown);
    expectCursor(c.endRow, 1);
  }
}

// The letters A to Y mark rows 1 to 25, so a scroll shows as B on row 1.
TEST_F(TextInputTest, EchoInColumn80OfRow24LeavesTheScrollPendingWhileAKeyIsAwaited) {
  for (int r = 1; r <= kScreenRows; ++r) {
    moveCursor(r, 1);
    printText(std::string(1, static_cast<char>('A' + r - 1)));
  }
  platform.typeText("ab");
  moveCursor(24, 79);
  // The b is echoed into column 80 as the last byte of its output, so the scroll waits and row 1
  // still shows A.
  EXPECT_THROW(readLine(""), ScriptExhausted);
  EXPECT_TRUE(screen().scrollPending);
  EXPECT_EQ(platform.lastCursorRow(), 24);
  EXPECT_EQ(platform.lastCursorColumn(), 80);
  EXPECT_EQ(row(1), "A");

  // The erase of a Backspace is output too: the waiting scroll comes first and the erase then finds
  // the typed byte on row 23.
  platform.typeText("cd");
  platform.typeKey(kBackspace);
  platform.typeKey(kEnter);
  // Moving the cursor drops the scroll left waiting by the first half, so only the one caused by
  // the d counts below.
  moveCursor(24, 79);
  EXPECT_EQ(readLine(""), "c");
  EXPECT_EQ(row(1), "B");
  EXPECT_EQ(rowText(memory(), 23).substr(0, 1), "X");
  // The scroll carried c and d to row 23 before the erase blanked the d in column 80. Enter then
  // leads from row 23 to row 24 without a second scroll.
  EXPECT_EQ(rowText(memory(), 23).substr(78), "c ");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "Y");
  expectCursor(24, 1);
}

TEST_F(TextInputTest, PromptIsWrittenWithoutTheLineFitRule) {
  platform.typeKey(kEnter);
  moveCursor(3, 75);
  readLine("Prompt: ");
  // Columns 75 to 80 take six of the eight bytes and the rest wraps. printText would have moved
  // the whole prompt to row 4.
  EXPECT_EQ(rowText(memory(), 3).substr(74), "Prompt");
  EXPECT_EQ(row(4), ":");
}

TEST_F(TextInputTest, CursorShowsAndTheDisplayIsUpdatedWhileAKeyIsAwaited) {
  platform.typeText("ab");
  EXPECT_THROW(readLine("> "), ScriptExhausted);
  // One update for each wait: before a, before b and before the key that never comes.
  EXPECT_EQ(platform.presents(), 3);
  EXPECT_TRUE(platform.lastCursorVisible());
  EXPECT_EQ(screenText(platform.lastPresented(), 1, 1), "> ab");
  EXPECT_EQ(platform.lastCursorColumn(), 5);
}

TEST_F(TextInputTest, PollKeyGivesKeysInOrderWithoutWaiting) {
  EXPECT_EQ(pollKey(), "");
  platform.typeText("a");
  platform.typeKey(kF1);
  platform.typeKey(kUpArrow);
  EXPECT_EQ(pollKey(), "a");
  // A key without a character is given as two bytes, 00h and its scan code, so the expected
  // strings need their length.
  EXPECT_EQ(pollKey(), std::string("\0\x3B", 2));
  EXPECT_EQ(pollKey(), std::string("\0\x48", 2));
  EXPECT_EQ(pollKey(), "");
  // Polling alone does not update the display.
  EXPECT_EQ(platform.presents(), 0);
}

TEST_F(TextInputTest, ToUpperChangesLettersAndTheSevenAccentedSmallLetters) {
  EXPECT_EQ(toUpper("\x78\x84\x31"), "\x58\x8E\x31");
  EXPECT_EQ(toUpper("\x84\x94\x81\x82\xA4\x86\x87"), "\x8E\x99\x9A\x90\xA5\x8F\x80");
  // The bytes just outside a to z and A to Z stay, and so do 85h, which is not among the seven,
  // and 8Eh, which is already a capital.
  EXPECT_EQ(toUpper("az AZ`{@[\x85\x8E"), "AZ AZ`{@[\x85\x8E");
  EXPECT_EQ(toUpper(std::string("\0x", 2)), std::string("\0X", 2));
  // Counting over all 256 bytes proves that nothing beside the 26 letters and the seven accented
  // ones changes.
  int changed = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    if (toUpper(one) != one) ++changed;
  }
  EXPECT_EQ(changed, 26 + 7);
}

// The break: each place that tests for it ends the program without a report and throws the waiting
// keys away; output that does not test for it goes on.

TEST_F(TextInputTest, BreakEndsPrintTextBeforeItWrites) {
  platform.typeText("xyz");
  // noteBreak makes the break known at once, whereas typeBreak puts it in the script behind the
  // keys typed before it.
  platform.noteBreak();
  EXPECT_EQ(endingFailure([] { printText("hello"); }), 0);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(platform.keysWaiting(), 0u);
  EXPECT_TRUE(platform.lastCursorVisible());
}

TEST_F(TextInputTest, BreakEndsReadLineWhileItWaits) {
  platform.typeText("ab");
  platform.typeBreak();
  platform.typeText("cd");
  EXPECT_EQ(endingFailure([] { readLine("> "); }), 0);
  EXPECT_EQ(row(1), "> ab");
  EXPECT_EQ(platform.keysWaiting(), 0u);
}

TEST_F(TextInputTest, BreakEndsPollKey) {
  platform.typeText("q");
  platform.noteBreak();
  EXPECT_EQ(endingFailure([] { pollKey(); }), 0);
  EXPECT_EQ(platform.keysWaiting(), 0u);
}

TEST_F(TextInputTest, ScriptedBreakEndsTheNextPollKey) {
  platform.typeBreak();
  platform.typeText("q");
  // This poll comes upon the scripted break and gives no key; only the next one tests for it and
  // ends the program.
  EXPECT_EQ(pollKey(), "");
  EXPECT_EQ(endingFailure([] { pollKey(); }), 0);
  EXPECT_EQ(platform.keysWaiting(), 0u);
}

TEST_F(TextInputTest, LineEndsAndThePromptDoNotTestForTheBreak) {
  platform.noteBreak();
  endLine();
  expectCursor(2, 1);
  EXPECT_EQ(endingFailure([] { readLine("> "); }), 0);
  // The prompt was written although the break was already noted; the end came with the wait for a
  // key.
  EXPECT_EQ(row(2), ">");
}

}  // namespace
