// The viewer on the real terminal: started in its pictures' folder in a pseudo-terminal, as ./run
// starts it, and read back through a terminal emulator. Golden screens give keys in and the whole
// 80x25 screen out, text and colours, as the player sees them: a colour layer gives each cell's
// foreground as a PC colour digit (0-9, A-F), with '.' for a blank cell, whose foreground nobody sees.
// Then the ways out, each leaving the terminal as it was found.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_expectations.h"
#include "support/pty_terminal.h"

namespace {

// The size of the terminal is left to PtyOptions' defaults. The golden screens below read rows 1
// to 25 and the exit screen is checked to its last row, so they hold only while that default gives
// 25 rows of 80 columns.
PtyOptions viewer() {
  PtyOptions options;
  options.program = HINTVIEW;
  options.workingDirectory = HINTVIEW_PICTURES;
  return options;
}

// Takes its line by value, so the caller's text stays as it was. A row of blanks alone becomes the
// empty string, which a golden screen shows as an empty line.
std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Rows `first` to `last` as text, trailing blanks trimmed, one line each.
std::string textRows(const PtyTerminal& terminal, int first, int last) {
  std::string out;
  // Each row ends in a line end, the last one too, so the raw string literals close on a line of
  // their own. Sixteen rows give sixteen line ends, even where the lowest rows are blank.
  for (int row = first; row <= last; ++row) out += trimmed(terminal.rowText(row)) + "\n";
  return out;
}

// One character for each cell, so a column of this layer stands under the same column of textRows
// and the two literals can be laid side by side.
std::string colourRows(const PtyTerminal& terminal, int first, int last) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int row = first; row <= last; ++row) {
    std::string line;
    for (int column = 1; column <= terminal.columns(); ++column) {
      // Empty when the cell's colour has no PC colour number. A value found here is used as an
      // index into kDigits and so must lie in 0 to 15: yellow, 14, gives 'E'.
      const std::optional<int> colour = terminal.pcForeground(row, column);
      // The blank is tested first, so an empty cell gives '.' whatever its colour. A glyph without
      // a PC colour gives '?', which no expected layer contains: the comparison fails and shows
      // the place.
      line += terminal.cell(row, column) == U' ' ? '.' : colour ? kDigits[*colour] : '?';
    }
    while (!line.empty() && line.back() == '.') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// The prompt is 24 characters long with its closing blank, which puts the cursor on column 25 when
// nothing has been typed.
constexpr const char* kMenuPrompt = "Please enter selection: ";

// The title screen complete: its last line drawn and the viewer waiting for its key.
void reachTitle(PtyTerminal& terminal) {
  // The ASSERT macros return from this helper alone. When the wait fails, the failure is recorded
  // and the calling test goes on with its next line.
  ASSERT_TRUE(terminal.waitForText("Coded by Korvasin/BQD")) << terminal.screenText();
  // Text in view does not yet mean that the program is reading keys, so the wait for input comes
  // second, once the last line has been seen.
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
}

// For keys that another screen answers. The keys that end the program go through terminal.send and
// waitForExit instead, as no further prompt follows them.
void type(PtyTerminal& terminal, const std::string& keys) {
  ASSERT_TRUE(terminal.sendForNextScreen(keys)) << terminal.screenText();
}

// The title screen answered, then the two pictures.
void reachMenu(PtyTerminal& terminal) {
  reachTitle(terminal);
  // One key leaves the title and one leaves each picture. Each is sent only after the screen
  // before it has been reached, so that no key is spent on the wrong screen.
  for (int screen = 0; screen < 3; ++screen) type(terminal, " ");
  ASSERT_TRUE(terminal.waitForText(kMenuPrompt)) << terminal.screenText();
}

// Rows 17 to 25 are not compared here.
TEST(HintviewGolden, TitleScreenOverTheIntroBanner) {
  PtyTerminal terminal(viewer());
  reachTitle(terminal);
  // Row 1 of the banner has text, so the literal begins right after its opening parenthesis. A
  // line break there would count as a blank first row.
  EXPECT_EQ(textRows(terminal, 1, 16), R"(   __     __  __  _ |    ____          ____
  |  |  /  / / /  / +-- /    |       /    /
 |  | /  /  / /  /  |  /  /| |    /  /|  /
|  |/  /   / /__/ /   /  / | |  /  / |  /
|_____/   |______/   /__/  |___/    /__/
=::= Present ============::========::==Vum=





                   Quorvel Service for Embers over Velmard


                            Coded by Korvasin/BQD

)");
  // Read it against the text above: row 12 has 19 blanks before "Quorvel", so its colours are 19
  // dots and then seven times E, yellow.
  EXPECT_EQ(colourRows(terminal, 1, 16), R"(...BB.....BB..BB..B.7....BBBB..........BBBB
..B..B..B..B.B.B..B.F78.B....B.......B....B
.B..B.B..B..B.B..B..7..B..BB.B....B..BB..B
B..BB..B...B.BBBB.B...B..B.B.B..B..B.B..B
BBBBBBB...BBBBBBBB...BBBB..BBBBB....BBBB
DBBD.CCCCCCC.DDDDDDDDDDDDBBDDDDDDDDBBDDAAAD





...................EEEEEEE.EEEEEEE.EEE.EEEEEE.EEEE.EEEEEEE


............................AAAAA.AA.AAAAAAAAAAAA

)");
}

TEST(HintviewGolden, CategoryMenuAfterThreeKeys) {
  PtyTerminal terminal(viewer());
  reachMenu(terminal);
  // Row 1 is blank here, hence the line break that opens the literal. The blank at the end of the
  // prompt is trimmed from row 16, so this text alone cannot tell where typing would start.
  EXPECT_EQ(textRows(terminal, 1, 17), R"(
This is the Embers over Velmard hint section.
Please select the area in which you are having trouble.

   1 ... Chapter One
   2 ... Chapter Two
   3 ... Chapter Three
   4 ... Chapter Four
   5 ... Chapter Five
   6 ... Chapter Six
   7 ... Chapter Seven
   8 ... Chapter Eight
   9 ... Chapter Nine
   X ... eXit

Please enter selection:

)");
  // A menu line changes colour twice: the key in white (F), the dots in light green (A), the
  // chapter in yellow (E).
  EXPECT_EQ(colourRows(terminal, 1, 17), R"(
EEEE.EE.EEE.EEEEEE.EEEE.EEEEEEE.EEEE.EEEEEEEE
EEEEEE.EEEEEE.EEE.EEEE.EE.EEEEE.EEE.EEE.EEEEEE.EEEEEEEE

...F.AAA.EEEEEEE.EEE
...F.AAA.EEEEEEE.EEE
...F.AAA.EEEEEEE.EEEEE
...F.AAA.EEEEEEE.EEEE
...F.AAA.EEEEEEE.EEEE
...F.AAA.EEEEEEE.EEE
...F.AAA.EEEEEEE.EEEEE
...F.AAA.EEEEEEE.EEEEE
...F.AAA.EEEEEEE.EEEE
...F.AAA.EEEE

EEEEEE.EEEEE.EEEEEEEEEE

)");
  // Row 16 holds the prompt, and column 25 is the first cell after its 24 characters.
  EXPECT_EQ(terminal.cursor(), std::make_pair(16, 25));
  EXPECT_TRUE(terminal.cursorVisible());
}

// Chapter Nine's first problem, its hint, then the same problem again under the hint: the text
// scrolls up through rows 1 to 24 as on the PC.
TEST(HintviewGolden, ProblemAndHintScrollUpTheScreen) {
  PtyTerminal terminal(viewer());
  reachMenu(terminal);
  // The chapter's number and the letter for the hint each need Enter. Sending them apart lets the
  // problem's screen come up before the hint is asked for.
  type(terminal, "9\r");
  type(terminal, "h\r");
  // The answered prompt keeps its "h" on row 9, while the new one on row 24 is still empty. Row 25
  // stays blank below it.
  EXPECT_EQ(textRows(terminal, 1, 25), R"(Problem:
The stair behind the throne ends in a wall of grey stone. How do I get through?

You are at the beginning of this category.

Hint display         Next problem
Category selection   Xit

Your selection: h

Hint:
It is the seal King  Aurel wrote of. Put on his signet ring  and cast Unbind on
the wall: the stone crumbles, and the stair goes on down.


Problem:
The stair behind the throne ends in a wall of grey stone. How do I get through?

You are at the beginning of this category.

Hint display         Next problem
Category selection   Xit

Your selection:

)");
  // The letter to press is yellow and the rest of its word light green, so "Hint" reads EAAA and
  // "Xit" reads EAA. Double blanks in the hint's text show as two dots.
  EXPECT_EQ(colourRows(terminal, 1, 25), R"(EEEEEEEE
AAA.AAAAA.AAAAAA.AAA.AAAAAA.AAAA.AA.A.AAAA.AA.AAAA.AAAAAA.AAA.AA.A.AAA.AAAAAAAA

999.999.99.999.999999999.99.9999.999999999

EAAA.AAAAAAA.........EAAA.AAAAAAA
EAAAAAAA.AAAAAAAAA...EAA

EEEE.EEEEEEEEEE.E

EEEEE
AA.AA.AAA.AAAA.AAAA..AAAAA.AAAAA.AAA.AAA.AA.AAA.AAAAAA.AAAA..AAA.AAAA.AAAAAA.AA
AAA.AAAAA.AAA.AAAAA.AAAAAAAAA.AAA.AAA.AAAAA.AAAA.AA.AAAAA


EEEEEEEE
AAA.AAAAA.AAAAAA.AAA.AAAAAA.AAAA.AA.A.AAAA.AA.AAAA.AAAAAA.AAA.AA.A.AAA.AAAAAAAA

999.999.99.999.999999999.99.9999.999999999

EAAA.AAAAAAA.........EAAA.AAAAAAA
EAAAAAAA.AAAAAAAAA...EAA

EEEE.EEEEEEEEEE

)");
}

// The screen is read after the process has ended, so it is what stays in view for the user and not
// a passing state.
TEST(HintviewGolden, ExitScreenStaysAfterTheEnd) {
  PtyTerminal terminal(viewer());
  reachMenu(terminal);
  terminal.send("x\r");
  // This asks only whether the process ended in time: the optional is true for any status, 0
  // included. The status itself is checked in ExitFromTheMenuLeavesTheExitScreenAndTheModes.
  ASSERT_TRUE(terminal.waitForExit());
  EXPECT_EQ(textRows(terminal, 1, 25), R"(           *  *   so long, and may your lantern never run dry   *  *
     +---------------------------------------------------------------+
     |  __      __   __    __    ___     ___                         |
     |  \ \    / /  |  |  |  |  |   \   /   |    the Vaults          |
     |   \ \  / /   |  |  |  |  | |\ \ / /| |    Under the           |
     |    \ \/ /    |  '--'  |  | | \ V / | |    Moonlight           |
     |     \__/      \______/   |_|  \_/  |_|    - hints & maps -    |
     +---------------------------------------------------------------+
Board name             Sysop         Dial-up number      Net address   Hours
----------------------------------------------------------------------------
The Rusty Lantern      Korvasin      +1 555 0142         7:777/101     00-24
Candlewick Keep        Quillbright   +1 555 0187         7:777/102     00-24
Mossgate Archive       Brackenfoot   +1 555 0163         7:777/115     22-06
The Copper Kettle      Ashveil       +1 555 0119         7:777/120     00-24
Dim Hollow Exchange    Emberwick     +1 555 0175         7:777/133     20-08
----------------------------------------------------------------------------
Send maps, fixes and bug reports to the Lantern, area VUM.HINTS, or post to:
Vum crew, c/o Box 0000, Moonvault Lane 77. No tapes, no cheques, no dragons.
Joining? Leave a note for Korvasin with your handle and your favourite maze.
----------------------------------------------------------------------------
Greetings to every lost adventurer who ever mapped a maze on squared paper.

          One good hint in time saves a hundred lost save games!


)");
  // Three colours divide the screen: light green (A) for the greeting and the box, light cyan (B)
  // from the table down to row 21, yellow (E) for the saying on row 23.
  EXPECT_EQ(colourRows(terminal, 1, 25), R"(...........A..A...AA.AAAAA.AAA.AAA.AAAA.AAAAAAA.AAAAA.AAA.AAA...A..A
.....AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
.....A..AA......AA...AA....AA....AAA.....AAA.........................A
.....A..A.A....A.A..A..A..A..A..A...A...A...A....AAA.AAAAAA..........A
.....A...A.A..A.A...A..A..A..A..A.AA.A.A.AA.A....AAAAA.AAA...........A
.....A....A.AA.A....A..AAAA..A..A.A.A.A.A.A.A....AAAAAAAAA...........A
.....A.....AAAA......AAAAAAAA...AAA..AAA..AAA....A.AAAAA.A.AAAA.A....A
.....AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
BBBBB.BBBB.............BBBBB.........BBBBBBB.BBBBBB......BBB.BBBBBBB...BBBBB
BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB
BBB.BBBBB.BBBBBBB......BBBBBBBB......BB.BBB.BBBB.........BBBBBBBBB.....BBBBB
BBBBBBBBBB.BBBB........BBBBBBBBBBB...BB.BBB.BBBB.........BBBBBBBBB.....BBBBB
BBBBBBBB.BBBBBBB.......BBBBBBBBBBB...BB.BBB.BBBB.........BBBBBBBBB.....BBBBB
BBB.BBBBBB.BBBBBB......BBBBBBB.......BB.BBB.BBBB.........BBBBBBBBB.....BBBBB
BBB.BBBBBB.BBBBBBBB....BBBBBBBBB.....BB.BBB.BBBB.........BBBBBBBBB.....BBBBB
BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB
BBBB.BBBBB.BBBBB.BBB.BBB.BBBBBBB.BB.BBB.BBBBBBBB.BBBB.BBBBBBBBBB.BB.BBBB.BBB
BBB.BBBBB.BBB.BBB.BBBBB.BBBBBBBBB.BBBB.BBB.BB.BBBBBB.BB.BBBBBBBB.BB.BBBBBBBB
BBBBBBBB.BBBBB.B.BBBB.BBB.BBBBBBBB.BBBB.BBBB.BBBBBB.BBB.BBBB.BBBBBBBBB.BBBBB
BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB
BBBBBBBBB.BB.BBBBB.BBBB.BBBBBBBBBB.BBB.BBBB.BBBBBB.B.BBBB.BB.BBBBBBB.BBBBBB

..........EEE.EEEE.EEEE.EE.EEEE.EEEEE.E.EEEEEEE.EEEE.EEEE.EEEEEE


)");
}

TEST(HintviewOnTheTerminal, ExitFromTheMenuLeavesTheExitScreenAndTheModes) {
  PtyTerminal terminal(viewer());
  reachMenu(terminal);
  EXPECT_TRUE(terminal.cursorVisible()) << "the cursor shows at the prompt";
  // Kept from before the keys are sent, since it is the measure for the change looked for after
  // the exit.
  const std::string menu = terminal.screenText();
  terminal.send("x\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  // Only a difference from the menu is asked for here. What the exit screen says is compared cell
  // by cell in ExitScreenStaysAfterTheEnd.
  EXPECT_NE(terminal.screenText(), menu) << "the exit screen stays in view";
  expectModesRestored(terminal);
  EXPECT_TRUE(terminal.cursorVisible());
}

// The break key ends the process, so each round starts a viewer and a terminal of its own.
TEST(HintviewOnTheTerminal, BreakKeyOnTheTitleScreenAndAtTheMenu) {
  for (const bool atMenu : {false, true}) {
    SCOPED_TRACE(atMenu ? "at the menu" : "on the title screen");
    PtyTerminal terminal(viewer());
    if (atMenu) {
      reachMenu(terminal);
    } else {
      reachTitle(terminal);
    }
    const std::string shown = terminal.screenText();
    // 03h is the byte of Ctrl+C. The program must end by itself with status 0, which a death by
    // SIGINT would not give.
    terminal.send("\x03");
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
    EXPECT_EQ(terminal.screenText().find("Erreur"), std::string::npos);
    EXPECT_EQ(terminal.screenText(), shown) << "the screen as it was, no exit screen";
    expectModesRestored(terminal);
  }
}

}  // namespace
