/*
 * Hands whole text screens to a TerminalRenderer and checks what comes back, either as exact bytes
 * or as the cells an EmulatedTerminal shows after reading them. A renderer remembers the screen,
 * cursor position and colours it last sent, so its first render draws everything and a later one
 * holds just the differences; the renders of a test therefore depend on their order. An emulator
 * can show the right picture only after it has been given the earlier output that those
 * differences build on. Helpers build screen memory and capability sets, and tests alter the
 * capabilities to reach the renderer's fallbacks. Separate tests cover the shell prompt's row,
 * codeset names and capability expansion.
 */
#include "screen/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "screen/cp437.h"
#include "screen/pc_palette.h"
#include "screen/terminal/first_contact.h"
#include "support/alternate_glyphs.h"
#include "support/emulated_terminal.h"
#include "support/screen_expectations.h"
#include "support/test_screens.h"
#include "support/xterm_capabilities.h"

namespace {

// An 8-colour terminal of the same kind (TERM=screen, the Linux console).
TerminalCapabilities eightColourCapabilities() {
  // These two sequences put a single digit after 3 or 4, so they can name colours 0 to 7 alone; a
  // bright colour has to be expressed some other way.
  TerminalCapabilities caps = xtermCapabilities();
  caps.setForeground = "\x1b[3%p1%dm";
  caps.setBackground = "\x1b[4%p1%dm";
  caps.colours = 8;
  return caps;
}

// The PC colour of a terminal colour, for colours set by index or as one of the PC palette's own.
int pcColourOf(const TerminalColour& colour) {
  // A colour that neither lookup knows becomes -1, so two unknown colours compare as equal.
  return pcColour(colour).value_or(pcColourExact(colour).value_or(-1));
}

// A cell is a character byte at an even offset followed by its attribute byte, so the loop steps
// over whole cells.
ScreenMemory filled(std::uint8_t character, std::uint8_t attribute) {
  ScreenMemory memory{};
  for (int i = 0; i < kScreenBytes; i += kCellBytes) {
    memory[i] = character;
    memory[i + 1] = attribute;
  }
  return memory;
}

// Rows and columns count from 1 here, as on the terminal, while cellOffset counts from 0: row 10,
// column 40 becomes cellOffset(9, 39). Text longer than the rest of its row runs on into the next
// one, and the caller must keep it within the screen.
void put(ScreenMemory& memory, int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = cellOffset(row - 1, column - 1 + static_cast<int>(i));
    memory[at] = static_cast<std::uint8_t>(text[i]);
    memory[at + 1] = attribute;
  }
}

// The cursor is hidden by default, which keeps cursor moves and show sequences out of the byte
// strings that tests about cells expect. The order of the parameters differs from that of the
// struct, so that a scroll can be given without a cursor.
ScreenUpdate updateOf(const ScreenMemory& memory, int scrolled = 0, bool cursorVisible = false, int row = 1,
                      int column = 1) {
  return ScreenUpdate{memory, row, column, cursorVisible, scrolled};
}

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

TEST(TerminalRenderer, FirstUpdateClearsAndDrawsEveryCellWithItsGlyphAndColours) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  EmulatedTerminal terminal;
  terminal.write("left over from the shell");
  const ScreenMemory memory = everyByteScreen();
  const std::string bytes = renderer.render(updateOf(memory));
  // Searching backwards from position 0 can match at the very start and nowhere else, which makes
  // this a test for a prefix. The reset comes before the clear so that the clear does not use
  // attributes left by the shell.
  EXPECT_EQ(bytes.rfind("\x1b(B\x1b[m\x1b[H\x1b[2J", 0), 0u) << "starts by clearing the terminal";
  terminal.write(bytes);
  expectShowsScreen(terminal, memory);
  EXPECT_EQ(terminal.bells(), 0) << "a cell holding 07h rang the bell";
}

TEST(TerminalRenderer, ControlBytesInCellsNeverReachTheTerminalRaw) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  // With Esc in nearly all cells, a renderer that passed characters through would send about two
  // thousand stray escapes and upset the count below.
  ScreenMemory memory = filled(0x1B, 0x07);
  // The length is given because the text holds a 00h; without it the string would end there and
  // the last two bytes would be lost.
  put(memory, 3, 1, std::string("\x07\x08\x09\x0A\x0D\x00\x9B\xFF", 8));
  const std::string bytes = renderer.render(updateOf(memory));
  // The only control bytes are the capabilities' own: each Esc begins a sequence the renderer chose.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x1b'),
            static_cast<long>(occurrences(bytes, "\x1b[") + occurrences(bytes, "\x1b(")));
  // Esc is missing from this list because it was counted above, and 9Bh and FFh are judged by the
  // glyphs they show further down, since UTF-8 output may rightly contain high bytes.
  for (const char c : {'\x07', '\x08', '\x09', '\x0A', '\x0D', '\x00'}) {
    EXPECT_EQ(bytes.find(c), std::string::npos) << "raw byte " << int(c);
  }
  EmulatedTerminal terminal;
  terminal.write(bytes);
  EXPECT_EQ(terminal.cell(1, 1), U'←');
  EXPECT_EQ(terminal.cell(3, 1), U'•');
  EXPECT_EQ(terminal.cell(3, 6), U' ') << "00h is a blank";
  EXPECT_EQ(terminal.cell(3, 7), U'¢');
  EXPECT_EQ(terminal.cell(3, 8), U' ') << "FFh is a blank";
  EXPECT_EQ(terminal.bells(), 0);
}

// Each expected string relies on where the previous render left the cursor and which colours it
// left set, so these steps cannot be reordered or dropped singly.
TEST(TerminalRenderer, LaterUpdatesWriteOnlyWhatChanged) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  ScreenMemory memory = filled(' ', 0x07);
  EmulatedTerminal terminal;
  terminal.write(renderer.render(updateOf(memory)));
  EXPECT_EQ(renderer.render(updateOf(memory)), "") << "nothing changed, nothing written";

  // Attribute 07h is already in force from the blank screen, so a move and the glyph are enough.
  put(memory, 10, 40, "X");
  EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b[10;40HX");

  put(memory, 10, 41, "YZ");  // right after the cursor: no move needed
  EXPECT_EQ(renderer.render(updateOf(memory)), "YZ");

  // The cursor stands in column 43 after "YZ". Writing the blanks of columns 43 and 44 takes two
  // bytes, while the move to column 45 would take eight.
  put(memory, 10, 45, "W");  // a gap of two unchanged blanks is written again, not jumped
  EXPECT_EQ(renderer.render(updateOf(memory)), "  W");

  // In 1Eh the foreground is PC colour 14, terminal colour 11, sent as 93 (90 + 3); the background
  // is PC colour 1, terminal colour 4, sent as 44.
  put(memory, 12, 1, "a", 0x1E);  // yellow on blue
  EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b[12;1H\x1b[93m\x1b[44ma");

  put(memory, 12, 2, "b", 0x9E);  // blink added: no reset needed
  EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b[5mb");

  put(memory, 12, 3, "c", 0x1E);  // blink taken away: reset, then the colours again
  EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b(B\x1b[m\x1b[93m\x1b[44mc");

  terminal.write(renderer.render(updateOf(memory)));
  EmulatedTerminal fresh;
  // A renderer without history draws the memory in full, so the sum of the edits above is checked
  // as a picture and not just as byte strings.
  TerminalRenderer full(xtermCapabilities(), true);
  fresh.write(full.render(updateOf(memory)));
  expectShowsScreen(fresh, memory);
}

// PC colours keep blue in bit 0 and red in bit 2, terminal colours the other way round. Numbers
// with exactly one of those bits set change, such as 1 to 4 and 6 to 3, while 2, 5 and 7 stay; the
// bright bit, 8, is kept.
TEST(TerminalRenderer, ColoursFollowThePcOrder) {
  // PC colour -> the xterm colour number it must become.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    TerminalRenderer renderer(xtermCapabilities(), true);
    // The background takes the low three bits of the same colour, which leaves bit 7 clear, as
    // that bit means blink. For PC colour 12 the attribute is 4Ch: foreground 12 must show as 9
    // and background 4 as 1.
    const std::uint8_t attribute = static_cast<std::uint8_t>(pc | (pc & 7) << 4);
    EmulatedTerminal terminal;
    terminal.write(renderer.render(updateOf(filled('#', attribute))));
    EXPECT_EQ(terminal.foreground(6, 6), indexedColour(expected[pc]));
    EXPECT_EQ(terminal.background(6, 6), indexedColour(expected[pc & 7]));
    EXPECT_FALSE(terminal.bold(6, 6));
  }
}

// The low three bits of the foreground choose the colour and bit 3 turns into bold. 0Eh is thus
// colour 6 (terminal 3) in bold, and 06h is the same colour without it.
TEST(TerminalRenderer, BrightForegroundsAreBoldWithEightColours) {
  TerminalRenderer renderer(eightColourCapabilities(), true);
  ScreenMemory memory = filled(' ', 0x07);
  put(memory, 1, 1, "Y", 0x0E);  // yellow: brown made bold
  put(memory, 1, 2, "b", 0x06);  // brown itself
  put(memory, 1, 3, "w", 0x4F);  // white on red
  EmulatedTerminal terminal;
  terminal.write(renderer.render(updateOf(memory)));
  const struct {
    int column;
    int ansi;
    bool bold;
  } expected[] = {{1, 3, true}, {2, 3, false}, {3, 7, true}};
  for (const auto& e : expected) {
    SCOPED_TRACE("column " + std::to_string(e.column));
    EXPECT_EQ(terminal.foreground(1, e.column), indexedColour(e.ansi));
    EXPECT_EQ(terminal.bold(1, e.column), e.bold);
  }
  EXPECT_EQ(terminal.background(1, 3), indexedColour(1)) << "red background";
}

// Rows 1 to 24 moved up by `lines` as the text screen does it, with new text on the rows freed.
void scrollWindow(ScreenMemory& memory, int lines) {
  // The destination lies before the source, so copying forwards is valid although the two ranges
  // overlap. Row 25 lies outside both and stays where it was.
  std::copy(memory.begin() + lines * kScreenRowBytes, memory.begin() + kScrollWindowRows * kScreenRowBytes,
            memory.begin());
  // For three lines this covers rows 22 to 24.
  for (int row = kScrollWindowRows + 1 - lines; row <= kScrollWindowRows; ++row) {
    // The copy leaves the old text in the freed rows, so they are blanked in full before the
    // shorter new text goes in.
    put(memory, row, 1, std::string(80, ' '));
    put(memory, row, 1, "new line " + std::to_string(row), 0x0A);
  }
}

// The expected sequences limit scrolling to rows 1 to 24, go to row 24, where a line feed moves
// the region up, and then give the region back all 25 rows. Row 25 must not move with the others.
TEST(TerminalRenderer, ScrollMovesTheTerminalsLinesWithinRows1To24) {
  struct Case {
    const char* name;
    int lines;
    bool withMany;
    const char* expectedScroll;
  } cases[] = {
      {"one line, by index", 1, true, "\x1b[1;24r\x1b[24;1H\n\x1b[1;25r"},
      {"three lines at once", 3, true, "\x1b[1;24r\x1b[24;1H\x1b[3S\x1b[1;25r"},
      {"three lines by index", 3, false, "\x1b[1;24r\x1b[24;1H\n\n\n\x1b[1;25r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalCapabilities caps = xtermCapabilities();
    // Without the sequence that scrolls several lines at once, the renderer has to send one line
    // feed for each line.
    if (!c.withMany) caps.scrollForwardMany.clear();
    TerminalRenderer renderer(caps, true);
    ScreenMemory memory = filled(' ', 0x07);
    for (int row = 1; row <= 25; ++row)
      put(memory, row, 1, "row " + std::to_string(row) + std::string(60, '.'));
    EmulatedTerminal terminal;
    terminal.write(renderer.render(updateOf(memory)));

    // The memory is already in its scrolled state when it is handed over; the count in the update
    // tells the renderer how the terminal can get there from what it shows.
    scrollWindow(memory, c.lines);
    const std::string bytes = renderer.render(updateOf(memory, c.lines));
    // The scroll has to come before the cells: new text drawn first would be moved up with the
    // old.
    EXPECT_EQ(bytes.rfind(c.expectedScroll, 0), 0u);
    // Only the new lines are drawn: nothing above them is written again.
    EXPECT_EQ(bytes.find("row "), std::string::npos);
    EXPECT_LT(bytes.size(), 100u * static_cast<std::size_t>(c.lines + 1));  // a full redraw is over 2,000
    terminal.write(bytes);
    expectShowsScreen(terminal, memory);
  }
}

TEST(TerminalRenderer, WithoutAScrollRegionTheRowsAreDrawnAgain) {
  TerminalCapabilities caps = xtermCapabilities();
  // With no region to hold it back, a scroll would carry row 25 along as well. The renderer has to
  // ignore the scroll count and write the cells that differ.
  caps.changeScrollRegion.clear();
  TerminalRenderer renderer(caps, true);
  ScreenMemory memory = filled(' ', 0x07);
  for (int row = 1; row <= 25; ++row) put(memory, row, 1, "row " + std::to_string(row));
  EmulatedTerminal terminal;
  terminal.write(renderer.render(updateOf(memory)));
  scrollWindow(memory, 1);
  const std::string bytes = renderer.render(updateOf(memory, 1));
  EXPECT_EQ(bytes.find("\x1b[1;24r"), std::string::npos);
  terminal.write(bytes);
  expectShowsScreen(terminal, memory);
}

TEST(TerminalRenderer, CursorShowsAtTheEmulatedCursorOnlyWhileVisible) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  const ScreenMemory memory = filled(' ', 0x07);
  EmulatedTerminal terminal;
  terminal.write(renderer.render(updateOf(memory, 0, false)));
  EXPECT_FALSE(terminal.cursorVisible());

  // No cell has changed, so the output is purely about the cursor: it is moved while still hidden
  // and then shown, so it never appears at its old place.
  const std::string shown = renderer.render(updateOf(memory, 0, true, 7, 12));
  EXPECT_EQ(shown, "\x1b[7;12H\x1b[?12l\x1b[?25h");
  terminal.write(shown);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursor(), std::make_pair(7, 12));

  EXPECT_EQ(renderer.render(updateOf(memory, 0, true, 7, 12)), "") << "shown once, not again";
  // Hiding the cursor needs no move, even though its position is given.
  EXPECT_EQ(renderer.render(updateOf(memory, 0, false, 7, 12)), "\x1b[?25l");
}

TEST(TerminalRenderer, BellComesAfterTheCells) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  ScreenMemory memory = filled(' ', 0x07);
  // The first render's output is dropped on purpose. It uses up the full draw, so the next render
  // returns the differences alone.
  renderer.render(updateOf(memory));
  put(memory, 1, 1, "!");
  // The second argument asks for the bell. Its 07h has to follow the glyph, so the screen is up to
  // date when it sounds.
  EXPECT_EQ(renderer.render(updateOf(memory), true), "\x1b[1;1H!\x07");
}

TEST(TerminalRenderer, AsciiStandInsWithoutUtf8) {
  TerminalRenderer renderer(xtermCapabilities(), false);
  const std::string bytes = renderer.render(updateOf(everyByteScreen()));
  // No byte may have its top bit set, since without UTF-8 such a byte would not stand for the
  // intended glyph.
  EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }));
  EmulatedTerminal terminal;
  terminal.write(bytes);
  // On this screen cell n holds byte n. DBh is 219, which is 2 * 80 + 59, so it lies in row 3,
  // column 60.
  EXPECT_EQ(terminal.cell(3, 0xDB - 160 + 1), static_cast<char32_t>(cp437Ascii(0xDB)));  // cell 219
  EXPECT_EQ(terminal.cell(1, 0x41 + 1), U'A');
}

TEST(TerminalRenderer, LastCellOfTheTerminalStaysUndrawnWhereWritingItWouldScroll) {
  TerminalCapabilities caps = xtermCapabilities();
  // With the glitch, a terminal waits in the last column until the next glyph arrives. Without it
  // the cursor wraps at once, and in the bottom right corner that scrolls the whole screen, so the
  // renderer gives up one cell of the 2,000.
  caps.newlineGlitch = false;
  TerminalRenderer renderer(caps, true);
  const std::string bytes = renderer.render(updateOf(filled('x', 0x07)));
  EXPECT_EQ(occurrences(bytes, "x"), 1999u);

  TerminalRenderer larger(caps, true);  // in a larger terminal the screen's last cell is no corner
  // The size is set before the first render, because it decides whether row 25, column 80 is the
  // terminal's own corner.
  larger.setTerminalSize(30, 100);
  EXPECT_EQ(occurrences(larger.render(updateOf(filled('x', 0x07))), "x"), 2000u);
}

TEST(TerminalRenderer, ReleaseLeavesTheCursorOnTheRowAskedForAndForgetsTheScreen) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  ScreenMemory memory = filled(' ', 0x07);
  put(memory, 1, 1, "bye", 0x1E);
  EmulatedTerminal terminal;
  terminal.write(renderer.render(updateOf(memory)));
  // Setting a scroll region sends the cursor home, so the move to row 12 must come after it. There
  // is no clear in the sequence, which is why the picture remains.
  const std::string release = renderer.renderRelease(12);
  EXPECT_EQ(release, "\x1b(B\x1b[m\x1b[1;25r\x1b[12;1H\x1b[?12l\x1b[?25h");
  terminal.write(release);
  EXPECT_EQ(terminal.cursor(), std::make_pair(12, 1));
  EXPECT_EQ(terminal.cell(1, 1), U'b') << "the screen stays";
  // Row 26 of a 25-row terminal: the terminal scrolls one line to make room for the prompt.
  EXPECT_EQ(renderer.renderRelease(26), "\x1b(B\x1b[m\x1b[1;25r\x1b[25;1H\n\x1b[?12l\x1b[?25h");
  // After a release everything is drawn afresh.
  EXPECT_EQ(renderer.render(updateOf(memory)).rfind("\x1b(B\x1b[m\x1b[H\x1b[2J", 0), 0u);
}

// The notice as the terminal shows it, one line per row, trailing blanks trimmed.
std::vector<std::string> noticeShown(int rows, int columns) {
  // Besides returning the lines, this helper checks that the notice hides the cursor and takes up
  // as many rows as it has lines; a line that wrapped would take more.
  TerminalRenderer renderer(xtermCapabilities(), true);
  renderer.setTerminalSize(rows, columns);
  EmulatedTerminal terminal(rows, columns);
  const std::vector<std::string> wording = sizeNoticeLines(rows, columns);
  terminal.write(renderer.renderSizeNotice(wording));
  EXPECT_FALSE(terminal.cursorVisible());
  std::vector<std::string> lines;
  for (int row = 1; row <= rows; ++row) {
    std::string line;
    for (int column = 1; column <= columns; ++column) line += static_cast<char>(terminal.cell(row, column));
    // On a blank row the search finds nothing and returns npos. Adding 1 wraps that to 0, so the
    // whole row is erased to an empty string.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  EXPECT_EQ(lines.size(), wording.size());
  return lines;
}

bool anyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(TerminalRenderer, SizeNoticeSaysWhatToDoAndKeepsBothSizesAtAnyWidth) {
  const struct {
    // The cases give rows first, but the wording names columns first: {24, 40} is announced as
    // 40x24.
    int rows;
    int columns;
    std::vector<std::string> expected;  // empty: only the sizes are checked
  } cases[] = {
      {24, 80, {"The viewer needs a terminal of 80x25; this one is 80x24.", "Please enlarge the window. Ctrl+C quits."}},
      {24, 40, {"The viewer needs a terminal of 80x25;", "this one is 40x24.", "Please enlarge the window. Ctrl+C quits."}},
      {24, 12, {}},
      {24, 5, {}},
      {6, 12, {"Needs 80x25,", "has 12x6.", "Enlarge the", "window.", "Ctrl+C", "quits."}},
      {80, 79, {"The viewer needs a terminal of 80x25; this one is 79x80.", "Please enlarge the window. Ctrl+C quits."}},
      // The full wording where it fills the rows exactly, to the last.
      {2, 80, {"The viewer needs a terminal of 80x25; this one is 80x2.", "Please enlarge the window. Ctrl+C quits."}},
      {3, 40, {"The viewer needs a terminal of 80x25;", "this one is 40x3.", "Please enlarge the window. Ctrl+C quits."}},
      {1, 57, {"Needs 80x25, has 57x1."}},  // the short wording cut to the one row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    const std::vector<std::string> lines = noticeShown(c.rows, c.columns);
    // The wording depends on whether it fits. At 40 columns "Please enlarge the window. Ctrl+C
    // quits." fills its row exactly, while the first sentence breaks after its 37th character. At
    // 57x1 that sentence would fit the width, but the full wording needs two rows, so the short
    // one is used.
    if (!c.expected.empty()) {
      EXPECT_EQ(lines, c.expected);
    }
    // Each size must be found whole within a single line, so a size broken across two rows fails.
    // At 5 columns "80x25" just fits.
    EXPECT_TRUE(anyLineHolds(lines, "80x25"));
    EXPECT_TRUE(anyLineHolds(lines, std::to_string(c.columns) + "x" + std::to_string(c.rows)));
    EXPECT_EQ(lines, sizeNoticeLines(c.rows, c.columns)) << "no line wrapped on the terminal";
  }
}

TEST(TerminalRenderer, SizeNoticeNeverOutgrowsTheTerminal) {
  // The first entry spells out the pair type so that the bare braces after it can be converted to
  // it. A single column cannot hold "80x25", so here just the bounds are checked, and that some
  // text is left.
  for (const auto& [rows, columns] : {std::pair{1, 1}, {2, 3}, {3, 5}, {24, 1}, {1, 79}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    const std::vector<std::string> lines = sizeNoticeLines(rows, columns);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(rows));
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
  }
}

// The same xterm with the erases and short moves it also has.
TerminalCapabilities xtermWithErasesAndMoves() {
  TerminalCapabilities caps = xtermCapabilities();
  caps.clearToLineEnd = "\x1b[K";
  caps.eraseCharacters = "\x1b[%p1%dX";
  // This moves right relative to the cursor and is shorter than a full position: from column 2 to
  // column 40 takes five bytes instead of eight in row 10.
  caps.cursorRightMany = "\x1b[%p1%dC";
  caps.carriageReturn = "\r";
  caps.cursorDown = "\n";
  // Erased cells take the current background colour, so blanks on a coloured background can be
  // erased too instead of written out.
  caps.backColourErase = true;
  return caps;
}

// Every cell of one emulator against the other's: glyph, colours, bold, blink.
void expectSameCells(const EmulatedTerminal& terminal, const EmulatedTerminal& reference) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      // The ASSERT forms leave this helper at the first cell that differs, so one displaced row
      // does not produce hundreds of reports. They do not end the calling test.
      ASSERT_EQ(terminal.cell(row, column), reference.cell(row, column));
      ASSERT_EQ(pcColourOf(terminal.foreground(row, column)), pcColourOf(reference.foreground(row, column)));
      ASSERT_EQ(pcColourOf(terminal.background(row, column)), pcColourOf(reference.background(row, column)));
      ASSERT_EQ(terminal.bold(row, column), reference.bold(row, column));
      ASSERT_EQ(terminal.blink(row, column), reference.blink(row, column));
    }
  }
}

// Screens in turn, each shown by both renderers; the one that erases and moves short must show the same
// cells for fewer bytes.
TEST(TerminalRenderer, ErasesAndShortMovesShowTheSameScreensForFewerBytes) {
  struct Case {
    const char* name;
    TerminalCapabilities caps;
  } cases[] = {
      {"sixteen colours", xtermWithErasesAndMoves()},
      {"24-bit colours", [] {
         TerminalCapabilities caps = xtermWithErasesAndMoves();
         caps.trueColour = true;
         return caps;
       }()},
      {"eight colours, bright as bold", [] {
         TerminalCapabilities caps = xtermWithErasesAndMoves();
         caps.setForeground = "\x1b[3%p1%dm";
         caps.setBackground = "\x1b[4%p1%dm";
         caps.colours = 8;
         return caps;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference renderer keeps the colour settings of the case and loses just the five
    // shortcuts, so a difference on screen must come from using those.
    TerminalCapabilities plainCaps = c.caps;
    plainCaps.clearToLineEnd.clear();
    plainCaps.eraseCharacters.clear();
    plainCaps.cursorRightMany.clear();
    plainCaps.carriageReturn.clear();
    plainCaps.cursorDown.clear();
    TerminalRenderer renderer(c.caps, true);
    TerminalRenderer plain(plainCaps, true);
    EmulatedTerminal terminal;
    EmulatedTerminal reference;
    // The totals run over the whole sequence of screens; a single step is not required to be
    // shorter.
    std::size_t bytes = 0;
    std::size_t plainBytes = 0;
    ScreenMemory memory = filled(' ', 0x07);
    // The memory is captured by reference, so each call renders whatever edits were made since the
    // last one. Both emulators get every update and stay in step with their renderers.
    const auto show = [&](int scrolled) {
      const std::string out = renderer.render(updateOf(memory, scrolled));
      const std::string plainOut = plain.render(updateOf(memory, scrolled));
      bytes += out.size();
      plainBytes += plainOut.size();
      terminal.write(out);
      reference.write(plainOut);
      expectSameCells(terminal, reference);
      // On eight colours a bright foreground shows as a dark one in bold, so those screens are
      // compared with the reference alone.
      if (c.caps.colours >= 16) {
        expectShowsScreen(terminal, memory, c.caps.trueColour ? ColourForm::kExact : ColourForm::kIndexed);
      }
    };
    show(0);
    put(memory, 3, 1, "text, then blanks to the end of the row", 0x0A);
    put(memory, 4, 1, "long gap", 0x1E);
    // These 30 blanks fill columns 9 to 38 in the same colours as the text on both sides, a gap
    // inside a row instead of at its end.
    put(memory, 4, 9, std::string(30, ' '), 0x1E);
    put(memory, 4, 39, "between", 0x1E);
    put(memory, 5, 1, "blinking blanks", 0x8C);
    // The text takes 15 columns and the 65 blanks reach column 80. Their blink bit is set, and an
    // erase cannot produce that.
    put(memory, 5, 16, std::string(65, ' '), 0x8C);
    put(memory, 6, 10, std::string(71, ' '), 0x0F);  // bright: bold on eight colours, which no erase gives
    show(0);
    memory = everyByteScreen();
    show(0);
    memory = filled(' ', 0x4F);
    show(0);
    put(memory, 24, 1, "one line in", 0x4E);
    show(0);
    // The rest of the screen is white on red at this point, while the two freed rows hold blanks
    // of 07h. A background wrongly left there by the scroll would show up.
    scrollWindow(memory, 2);
    put(memory, 23, 1, "after a scroll", 0x4E);
    show(2);
    EXPECT_LT(bytes, plainBytes);
  }
}

TEST(TerminalRenderer, BlanksToTheRowsEndAreErasedAndShortMovesAreRelative) {
  TerminalRenderer renderer(xtermWithErasesAndMoves(), true);
  ScreenMemory memory = filled(' ', 0x07);
  renderer.render(updateOf(memory));
  put(memory, 10, 1, "A");
  put(memory, 10, 40, "X");
  put(memory, 11, 1, "B");
  // After A the cursor is in column 2, and 38 to the right is column 40. The start of the next row
  // is reached with a carriage return and a line feed, two bytes.
  EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b[10;1HA\x1b[38CX\r\nB");

  put(memory, 10, 1, std::string(80, ' '), 0x1F);  // white on blue, the whole row
  // A single erase replaces 80 blanks, but the colours must be sent first, because the erased
  // cells take the background then in force.
  EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b[10;1H\x1b[97m\x1b[44m\x1b[K");

  put(memory, 12, 1, "abc" + std::string(77, ' '), 0x9F);  // blinking: erased cells would not blink
  EXPECT_EQ(occurrences(renderer.render(updateOf(memory)), "\x1b[K"), 0u);
}

// A glyph written into the last column puts the next one at the start of the next row by itself.
TEST(TerminalRenderer, FullRowsFollowOneAnotherWithoutMoves) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  ScreenMemory memory = filled(' ', 0x07);
  renderer.render(updateOf(memory));
  // The 160 characters run past column 80, so the second half fills row 4.
  put(memory, 3, 1, std::string(80, 'a') + std::string(80, 'b'));
  const std::string bytes = renderer.render(updateOf(memory));
  EXPECT_EQ(bytes, "\x1b[3;1H" + std::string(80, 'a') + std::string(80, 'b'));
  EmulatedTerminal terminal;
  TerminalRenderer fresh(xtermCapabilities(), true);
  terminal.write(fresh.render(updateOf(filled(' ', 0x07))));
  terminal.write(bytes);  // the same bytes on a terminal that shows the blank screen
  expectShowsScreen(terminal, memory);
}

// The Linux console's way: the alternate set as G1, shifted in and out, with a solid block.
TerminalCapabilities consoleLikeCapabilities() {
  TerminalCapabilities caps = xtermCapabilities();
  // The string is read in pairs: the VT100 letter for a glyph, then the character that this
  // terminal wants for it. Here both are the same throughout.
  caps.alternateCharacters = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  caps.enterAlternate = std::string(1, '\x0e');  // one character: see HINTVIEW_WERROR
  caps.exitAlternate = std::string(1, '\x0f');
  // This loads the line-drawing set as G1. Shifting in and out merely switches between G0 and G1,
  // so without it the shift would not bring up any lines.
  caps.enableAlternate = "\x1b)0";
  return caps;
}

// A box of double lines with shades and a block in it, as the pictures have them, and letters beside.
ScreenMemory boxPicture() {
  ScreenMemory memory = filled(' ', 0x07);
  put(memory, 1, 1, "\xC9\xCD\xCD\xBB A", 0x1E);
  put(memory, 2, 1, "\xBA\xB0\xDB\xBA b", 0x9E);  // blinking: a reset comes between the rows
  // The plain q at the end tests the way back: in the alternate set it would show as a horizontal
  // line.
  put(memory, 3, 1, "\xC8\xCD\xCD\xBC\xF1\xF8\x01q", 0x07);
  return memory;
}

TEST(TerminalRenderer, WithoutUtf8BoxesShadesAndBlocksComeThroughTheAlternateCharacterSet) {
  const struct {
    const char* name;
    TerminalCapabilities caps;
    char32_t block;
  } cases[] = {
      {"xterm, no solid block", xtermCapabilities(), U'#'},
      {"a console with one", consoleLikeCapabilities(), U'0'},  // libvterm has no glyph for the console's 0
  };
  const ScreenMemory memory = boxPicture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRenderer renderer(c.caps, false);
    EmulatedTerminal terminal;
    const std::string bytes = renderer.render(updateOf(memory));
    terminal.write(bytes);
    EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; }));
    if (!c.caps.enableAlternate.empty()) {
      EXPECT_NE(bytes.find(c.caps.enableAlternate), std::string::npos);
    }
    // Double lines and the light shade appear as their nearest glyphs in the set, a single line
    // and the checkerboard, while 01h has none there and falls back to an ASCII character.
    const std::u32string rows[] = {U"┌──┐ A", U"│▒" + std::u32string(1, c.block) + U"│ b", U"└──┘±°@q"};
    for (int row = 0; row < 3; ++row) {
      for (std::size_t column = 0; column < rows[row].size(); ++column) {
        SCOPED_TRACE("row " + std::to_string(row + 1) + " column " + std::to_string(column + 1));
        const char32_t shown = terminal.cell(row + 1, static_cast<int>(column) + 1);
        EXPECT_EQ(shown, rows[row][column]);
        // The helper that predicts a glyph without UTF-8 is held to the same result, so its answer
        // cannot drift away from what a terminal really shows.
        EXPECT_EQ(shown,
                  glyphWithoutUtf8(memory[cellOffset(row, static_cast<int>(column))], c.caps.alternateCharacters));
      }
    }
    // What comes after the program is written in the normal set.
    terminal.write(renderer.renderRelease(4) + "qx");
    // If the release left the alternate set on, these two letters would show as a horizontal and a
    // vertical line.
    EXPECT_EQ(terminal.cell(4, 1), U'q');
    EXPECT_EQ(terminal.cell(4, 2), U'x');
    EmulatedTerminal crashed;
    // The emergency release gets an emulator of its own, fed with the picture alone, so the
    // ordinary release above cannot have restored the set for it.
    crashed.write(bytes + renderer.renderEmergencyRelease(4) + "q");
    EXPECT_EQ(crashed.cell(4, 1), U'q');
  }
}

// Every glyph that goes through the line-drawing set without UTF-8, written out here glyph by glyph
// rather than taken from the renderer's own table: the VT100 letter it is drawn as (its nearest: a
// double line as the single one, a shade as the checkerboard, a triangle as the arrow), and what an
// xterm then shows, whose set has no arrows and no block (those get their ASCII stand-ins); libvterm
// draws the VT100's less-or-equal and greater-or-equal in their slanted forms.
struct LineDrawn {
  std::uint8_t byte;
  char letter;
  char32_t onXterm;
};
// Read an entry as byte, letter sent, glyph shown: C9h, a double corner, goes out as l and appears
// as a single corner.
constexpr LineDrawn kLineDrawn[] = {
    {0x04, '`', U'◆'}, {0x07, '~', U'·'}, {0x10, '+', U'>'}, {0x11, ',', U'<'}, {0x18, '-', U'^'},
    {0x19, '.', U'v'}, {0x1A, '+', U'>'}, {0x1B, ',', U'<'}, {0x1C, 'm', U'└'}, {0x1E, '-', U'^'},
    {0x1F, '.', U'v'}, {0x9C, '}', U'£'}, {0xB0, 'a', U'▒'}, {0xB1, 'a', U'▒'}, {0xB2, 'a', U'▒'},
    {0xB3, 'x', U'│'}, {0xB4, 'u', U'┤'}, {0xB5, 'u', U'┤'}, {0xB6, 'u', U'┤'}, {0xB7, 'k', U'┐'},
    {0xB8, 'k', U'┐'}, {0xB9, 'u', U'┤'}, {0xBA, 'x', U'│'}, {0xBB, 'k', U'┐'}, {0xBC, 'j', U'┘'},
    {0xBD, 'j', U'┘'}, {0xBE, 'j', U'┘'}, {0xBF, 'k', U'┐'}, {0xC0, 'm', U'└'}, {0xC1, 'v', U'┴'},
    {0xC2, 'w', U'┬'}, {0xC3, 't', U'├'}, {0xC4, 'q', U'─'}, {0xC5, 'n', U'┼'}, {0xC6, 't', U'├'},
    {0xC7, 't', U'├'}, {0xC8, 'm', U'└'}, {0xC9, 'l', U'┌'}, {0xCA, 'v', U'┴'}, {0xCB, 'w', U'┬'},
    {0xCC, 't', U'├'}, {0xCD, 'q', U'─'}, {0xCE, 'n', U'┼'}, {0xCF, 'v', U'┴'}, {0xD0, 'v', U'┴'},
    {0xD1, 'w', U'┬'}, {0xD2, 'w', U'┬'}, {0xD3, 'm', U'└'}, {0xD4, 'm', U'└'}, {0xD5, 'l', U'┌'},
    {0xD6, 'l', U'┌'}, {0xD7, 'n', U'┼'}, {0xD8, 'n', U'┼'}, {0xD9, 'j', U'┘'}, {0xDA, 'l', U'┌'},
    {0xDB, '0', U'#'}, {0xE3, '{', U'π'}, {0xF1, 'g', U'±'}, {0xF2, 'z', U'⩾'}, {0xF3, 'y', U'⩽'},
    {0xF8, 'f', U'°'}, {0xF9, '~', U'·'}, {0xFA, '~', U'·'},
};

// The bytes of a blank screen after which only the top-left cell changes to `byte`.
std::string topLeftDrawn(const TerminalCapabilities& caps, std::uint8_t byte, EmulatedTerminal& terminal) {
  TerminalRenderer renderer(caps, false);
  ScreenMemory memory = filled(' ', 0x07);
  terminal.write(renderer.render(updateOf(memory)));
  // Offset 0 is the character of the first cell. Its attribute stays 07h, so the second render
  // needs no colour change. The emulator receives both renders, the caller just the second; for a
  // blank that one is empty.
  memory[0] = byte;
  const std::string bytes = renderer.render(updateOf(memory));
  terminal.write(bytes);
  return bytes;
}

TEST(TerminalRenderer, EveryLineDrawingGlyphIsTheLetterTheTerminalsAcscLists) {
  for (const LineDrawn& glyph : kLineDrawn) {
    char name[8];
    std::snprintf(name, sizeof name, "%02Xh", glyph.byte);
    SCOPED_TRACE(name);
    EmulatedTerminal xterm;
    topLeftDrawn(xtermCapabilities(), glyph.byte, xterm);
    EXPECT_EQ(xterm.cell(1, 1), glyph.onXterm);
    // A terminal whose set draws this letter with its own character, 'q' (a horizontal line): the
    // renderer must send that character, so the line shows whatever the glyph.
    TerminalCapabilities ownCharacter = consoleLikeCapabilities();
    // The set has one pair. For C9h it is "lq", which asks for q where the corner is meant, so a
    // horizontal line must appear. A renderer that sent the letter l itself would show a corner
    // and fail.
    ownCharacter.alternateCharacters = std::string{glyph.letter, 'q'};
    EmulatedTerminal console;
    const std::string bytes = topLeftDrawn(ownCharacter, glyph.byte, console);
    EXPECT_EQ(console.cell(1, 1), U'─') << "sent " << bytes;
  }
  // No other glyph enters the set, even on a terminal whose set lists every letter.
  const TerminalCapabilities everyLetter = consoleLikeCapabilities();
  for (int byte = 0; byte < 256; ++byte) {
    const bool listed = std::any_of(std::begin(kLineDrawn), std::end(kLineDrawn),
                                    [&](const LineDrawn& glyph) { return glyph.byte == byte; });
    EmulatedTerminal terminal;
    const std::string bytes = topLeftDrawn(everyLetter, static_cast<std::uint8_t>(byte), terminal);
    // The shift character is the sign that the set was entered. This also covers byte 0Eh, which
    // has that same value and must not be sent raw.
    EXPECT_EQ(bytes.find(everyLetter.enterAlternate) != std::string::npos, listed) << "byte " << byte;
  }
}

TEST(TerminalRenderer, GlyphsStayAsciiWhereTheAlternateSetIsOfNoUse) {
  TerminalCapabilities noWayIn = xtermCapabilities();
  noWayIn.enterAlternate.clear();
  TerminalCapabilities controlBytes = xtermCapabilities();  // as a description for a PC console has it
  // The literal is in two pieces because a following "a" would be read as another hex digit of the
  // escape. Its pairs map l to 1Ah and a to 7Fh, which are control characters and no use as
  // glyphs.
  controlBytes.alternateCharacters = "l\x1a" "a\x7f";
  for (const TerminalCapabilities& caps : {noWayIn, controlBytes}) {
    TerminalRenderer renderer(caps, false);
    EmulatedTerminal terminal;
    const std::string bytes = renderer.render(updateOf(boxPicture()));
    terminal.write(bytes);
    EXPECT_EQ(terminal.cell(1, 1), static_cast<char32_t>(cp437Ascii(0xC9)));
    EXPECT_EQ(terminal.cell(2, 2), static_cast<char32_t>(cp437Ascii(0xB0)));
    EXPECT_EQ(bytes.find_first_of("\x1a\x7f"), std::string::npos);
  }
}

TEST(TerminalRenderer, Latin1LocalesGetTheLettersCodePage437Shares) {
  const struct {
    const char* name;
    TextEncoding encoding;
    std::uint8_t byte;
    std::string expected;  // the glyph's bytes
  } cases[] = {
      {"e acute", TextEncoding::kLatin1, 0x82, "\xE9"},
      {"German sharp s", TextEncoding::kLatin1, 0xE1, "\xDF"},
      {"plus-minus, a letter before a line-drawing one", TextEncoding::kLatin1, 0xF1, "\xB1"},
      {"one half", TextEncoding::kLatin1, 0xAB, "\xBD"},
      {"one half, where 8859-15 has oe", TextEncoding::kLatin9, 0xAB, std::string(1, cp437Ascii(0xAB))},
      {"e acute in 8859-15", TextEncoding::kLatin9, 0x82, "\xE9"},
      {"a box corner", TextEncoding::kLatin1, 0xC9, "\x1b(0l"},
      {"plus-minus in ASCII", TextEncoding::kAscii, 0xF1, "\x1b(0g"},
      {"e acute in ASCII", TextEncoding::kAscii, 0x82, "e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRenderer renderer(xtermCapabilities(), c.encoding);
    ScreenMemory memory = filled(' ', 0x07);
    renderer.render(updateOf(memory));
    memory[0] = c.byte;
    // The line-drawing case ends with the letter, without a return to the normal set. That set
    // thus stays on between updates, and the renderer has to remember it for the next glyph.
    EXPECT_EQ(renderer.render(updateOf(memory)), "\x1b[1;1H" + c.expected);
  }
  for (const TextEncoding encoding : {TextEncoding::kLatin1, TextEncoding::kLatin9}) {
    TerminalRenderer renderer(xtermCapabilities(), encoding);
    const std::string bytes = renderer.render(updateOf(everyByteScreen()));
    // In the ISO 8859 sets 80h to 9Fh are control codes, and printable characters start again at
    // A0h.
    EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char b) {
      return static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) < 0xA0;
    })) << "an eight-bit control byte";
  }
}

TEST(TerminalRenderer, CodesetsNameTheirEncodings) {
  EXPECT_EQ(encodingOfCodeset("UTF-8"), TextEncoding::kUtf8);
  EXPECT_EQ(encodingOfCodeset("ISO-8859-1"), TextEncoding::kLatin1);
  EXPECT_EQ(encodingOfCodeset("ISO-8859-15"), TextEncoding::kLatin9);
  EXPECT_EQ(encodingOfCodeset("ANSI_X3.4-1968"), TextEncoding::kAscii);
  // A codeset that is not recognised counts as ASCII, which keeps high bytes from being sent where
  // their meaning is unknown.
  EXPECT_EQ(encodingOfCodeset("KOI8-R"), TextEncoding::kAscii);
}

TEST(TerminalRenderer, TrueColourDrawsThePcPaletteExactly) {
  // Exact colours must win over both other ways of choosing them: by index with 256 colours, and
  // as a dark colour plus bold with 8.
  for (const int colours : {256, 8}) {
    SCOPED_TRACE(std::to_string(colours) + " colours besides");
    TerminalCapabilities caps = xtermCapabilities();
    caps.colours = colours;
    caps.trueColour = true;
    TerminalRenderer renderer(caps, true);
    EmulatedTerminal terminal;
    const ScreenMemory memory = everyByteScreen();
    terminal.write(renderer.render(updateOf(memory)));
    // A step of 7 checks 286 of the 2,000 cells. As 7 and 80 share no factor, the sample still
    // passes through each column.
    for (int cell = 0; cell < kScreenCells; cell += 7) {
      const int row = cell / kScreenColumns + 1, column = cell % kScreenColumns + 1;
      const std::uint8_t attribute = memory[static_cast<std::size_t>(cell * kCellBytes + 1)];
      const TerminalColour shownForeground = terminal.foreground(row, column);
      const TerminalColour shownBackground = terminal.background(row, column);
      SCOPED_TRACE("cell " + std::to_string(cell));
      ASSERT_EQ(shownForeground.kind, TerminalColour::Kind::kRgb);
      ASSERT_EQ(shownBackground.kind, TerminalColour::Kind::kRgb);
      const PcColour& foreground = kPcPalette[attribute & 0x0F];
      // The mask drops the top bit, which is blink and not part of the background colour.
      const PcColour& background = kPcPalette[(attribute >> 4) & 0x07];
      ASSERT_EQ(PcColour({shownForeground.red, shownForeground.green, shownForeground.blue}), foreground);
      ASSERT_EQ(PcColour({shownBackground.red, shownBackground.green, shownBackground.blue}), background);
      ASSERT_FALSE(terminal.bold(row, column)) << "bright colours are colours, not bold";
    }
  }
  EXPECT_EQ(kPcPalette[6], (PcColour{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
}

TEST(TerminalRenderer, TrueColourSetsBothColoursInOneSequence) {
  TerminalCapabilities caps = xtermCapabilities();
  caps.trueColour = true;
  TerminalRenderer renderer(caps, true);
  ScreenMemory memory = filled(' ', 0x07);
  renderer.render(updateOf(memory));
  put(memory, 1, 1, "ab", 0x16);
  // Offset 3 is the attribute of the second cell. It keeps the blue background and changes brown
  // to yellow, so the second sequence needs to carry the foreground alone.
  memory[3] = 0x1E;
  EXPECT_EQ(renderer.render(updateOf(memory)),
            "\x1b[1;1H\x1b[38;2;170;85;0;48;2;0;0;170ma\x1b[38;2;255;255;85mb");
}

TEST(ShellPromptRow, BelowEverythingShownAndNotAboveTheCursor) {
  const struct {
    const char* name;
    int lastRowShown;      // 0: none
    std::uint8_t glyph;    // of the cells on that row
    std::uint8_t attribute;
    int cursorRow;
    int cursorColumn;
    int expected;
  } cases[] = {
      {"a blank screen, the cursor at the top", 0, ' ', 0x07, 1, 1, 1},
      {"the cursor in column 1 under the text", 3, 'x', 0x07, 5, 1, 5},
      {"the cursor after text on its row", 3, 'x', 0x07, 3, 9, 4},
      {"the cursor above a picture's bottom", 25, 'x', 0x07, 1, 1, 26},
      {"blanks on blue on the last row", 25, ' ', 0x17, 1, 1, 26},
      {"blanks on black, whatever their foreground", 25, ' ', 0x0E, 10, 1, 10},
      {"00h and FFh show as blanks", 25, 0xFF, 0x8F, 10, 1, 10},
      {"00h on red shows", 20, 0x00, 0x40, 10, 1, 21},
      {"the exit screen: the motto on row 23, the cursor below it", 23, 'x', 0x0E, 24, 1, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMemory memory = filled(' ', 0x07);
    if (c.lastRowShown > 0) {
      put(memory, c.lastRowShown, 1, std::string(80, static_cast<char>(c.glyph)), c.attribute);
      // Where a row is filled there is text in row 1 too, so a filled row that counts as blank
      // still leaves something shown above the cursor.
      put(memory, 1, 1, "top");
    }
    // A result of 26 lies one past the screen; renderRelease takes such a row and makes room for
    // it by scrolling. In the case of 00h on red, row 20 counts as shown, so the prompt goes to 21
    // although the cursor is in row 10.
    EXPECT_EQ(shellPromptRow(memory, c.cursorRow, c.cursorColumn), c.expected);
  }
}

// The platform keeps one buffer for every update: what is appended to it must be what render gives,
// whatever the buffer held before, update after update.
TEST(TerminalRenderer, RenderIntoAppendsWhatRenderGives) {
  // Two renderers are needed because rendering changes what a renderer remembers: asked twice for
  // the same update, a single one would have nothing left to draw.
  TerminalRenderer alone(xtermCapabilities(), true);
  TerminalRenderer into(xtermCapabilities(), true);
  ScreenMemory memory = filled(' ', 0x07);
  std::string buffer = "held before";
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    put(memory, 3 + step, 5, "step \xB0\xC4 text", static_cast<std::uint8_t>(0x1E + step));
    // The cursor is visible in even steps and hidden in odd ones, and the last step rings the
    // bell, so those parts of the output are compared as well.
    const ScreenUpdate update{memory, 10 + step, 2, step % 2 == 0, 0};
    const std::string expected = alone.render(update, step == 3);
    const std::string before = buffer;
    into.renderInto(buffer, update, step == 3);
    EXPECT_EQ(buffer, before + expected);
    // The first step appends to existing text and the later ones to an emptied buffer. Emptying it
    // must not make the renderer forget what it has already drawn.
    buffer.clear();
  }
}

TEST(ExpandCapability, ParametersGoInAndPaddingComesOut) {
  // The %i adds 1 to both parameters, so positions are passed counting from 0 and 4, 9 becomes row
  // 5, column 10.
  EXPECT_EQ(expandCapability("\x1b[%i%p1%d;%p2%dH", 4, 9), "\x1b[5;10H");
  // The part in $<...> is a request for a delay, not text for the terminal, so it has to vanish
  // from the output.
  EXPECT_EQ(expandCapability("\x1b[?5h$<100/>\x1b[?5l"), "\x1b[?5h\x1b[?5l");
  EXPECT_EQ(expandCapability(""), "");
}

}  // namespace
