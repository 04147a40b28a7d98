// The real terminal end to end: the probe program (terminal_probe.cpp) runs in a pseudo-terminal and
// the screen is read back through libvterm, cell by cell, with its colours.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/screen_image.h"
#include "support/command_run.h"
#include "support/failure_report.h"
#include "support/process_probe.h"
#include "support/pty_expectations.h"
#include "support/pty_terminal.h"
#include "support/screen_expectations.h"
#include "support/test_screens.h"

namespace {

using std::chrono::milliseconds;

// What a shell writes over the screen while the program is stopped.
constexpr const char* kShellOverTheScreen = "\x1b[H\x1b[2J$ jobs\r\n[1]+  Stopped\r\n";

// Every test here that uses PtyTerminal starts the probe through this; the vectors are taken by
// value and moved on, so a test can pass plain brace lists. The environment entries let one test
// choose another TERM and locale.
PtyOptions probe(std::vector<std::string> arguments,
                 std::vector<std::pair<std::string, std::string>> environment = {}) {
  PtyOptions options;
  options.program = TERMINAL_PROBE;
  options.arguments = std::move(arguments);
  options.environment = std::move(environment);
  return options;
}

// The image is made in memory, written to a scratch folder and loaded by the probe from there, so
// the same bytes serve as input and as the expected screen.
TEST(TerminalEndToEnd, PictureOfEveryByteAndAttributeDecodedCellByCell) {
  const ScratchFolder folder("terminal_e2e");
  const ScreenMemory picture = everyByteScreen();
  const std::string file = folder.write("all.bsv", makeScreenImage(picture));
  PtyTerminal terminal(probe({"picture", file}));
  // Offset 3998 is the character byte of the last cell: (24 * 80 + 79) * 2, with its attribute at
  // 3999. Rows and columns of the terminal count from 1, hence cell(25, 80).
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(25, 80) == cp437Glyph(picture[3998]); }));
  // The last glyph alone does not show that the program has finished its update; the comparison
  // starts once it waits for a key.
  ASSERT_TRUE(terminal.waitForInputWait());
  expectShowsScreen(terminal.screen(), picture);
  EXPECT_EQ(terminal.bells(), 0) << "the cell holding 07h rang the bell";
  EXPECT_FALSE(terminal.cursorVisible());
  // In this mode any key will do: the probe's waitKey returns and endProgram follows.
  terminal.send("x");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  // The picture's last row holds glyphs: the terminal scrolled one line to put the prompt below it.
  EXPECT_EQ(terminal.cell(1, 2), cp437Glyph(picture[cellOffset(1, 1)])) << "the picture stays after the end";
  // The pair is row and column, both from 1. With the picture moved up one line, the bottom row is
  // free for the prompt.
  EXPECT_EQ(terminal.cursor(), std::make_pair(kScreenRows, 1));
}

// TERM and LC_ALL make the program fall back twice: to eight colours with bold for the bright
// ones, and to characters that need no UTF-8.
TEST(TerminalEndToEnd, EightColoursAndNoUtf8) {
  const ScratchFolder folder("terminal_e2e");
  ScreenMemory picture{};
  // Each pair is character and attribute. The low three bits of the attribute are the foreground
  // and bit 3 makes it bright: 0Eh is colour 6 bright, expected below as 6 with bold, while 06h is
  // plain 6. In 1Fh and 47h the high digit is the background, and the foreground is 7, bright only
  // in the first.
  const std::uint8_t cells[][2] = {{0xB1, 0x0E}, {0x01, 0x06}, {'A', 0x1F}, {0xC9, 0x47}};
  for (std::size_t i = 0; i < 4; ++i) {
    picture[cellOffset(0, static_cast<int>(i))] = cells[i][0];
    picture[cellOffset(0, static_cast<int>(i)) + 1] = cells[i][1];
  }
  const std::string file = folder.write("few.bsv", makeScreenImage(picture));
  PtyTerminal terminal(probe({"picture", file}, {{"TERM", "screen"}, {"LC_ALL", "C"}}));
  // The letter A looks the same in either character set, so it can be waited for whatever becomes
  // of its neighbours. The wait for input then covers the cell after it.
  ASSERT_TRUE(terminal.waitForText("A"));
  ASSERT_TRUE(terminal.waitForInputWait());
  const struct {
    int column;
    char32_t glyph;
    int foreground;
    bool bold;
  } expected[] = {{1, U'▒', 6, true},  // through the alternate character set
                  {2, static_cast<char32_t>(cp437Ascii(0x01)), 6, false},
                  {3, U'A', 7, true},
                  {4, U'┌', 7, false}};  // the double line as the single one
  // The columns count from 1 here but from 0 in cellOffset, so column 1 is the cell written with i
  // = 0.
  for (const auto& e : expected) {
    SCOPED_TRACE("column " + std::to_string(e.column));
    EXPECT_EQ(terminal.cell(1, e.column), e.glyph);
    EXPECT_EQ(terminal.pcForeground(1, e.column), e.foreground) << "bright colours as bold of the dark ones";
    EXPECT_EQ(terminal.bold(1, e.column), e.bold);
  }
  // This looks at the raw bytes received, not at the decoded cells: every byte of a multi-byte
  // UTF-8 character has bit 7 set, so a single one would show.
  EXPECT_TRUE(std::none_of(terminal.output().begin(), terminal.output().end(), [](char c) {
    return (c & 0x80) != 0;
  })) << "no UTF-8 reaches a terminal whose locale lacks it";
}

// The probe prints each key as it gets it from pollKey. A key of one byte is shown with 00 added,
// so the letter a gives 61 00; a key with a scan code already has two bytes, 00 first, so Up gives
// 00 48.
TEST(TerminalEndToEnd, KeysReachTheProgramAsPcKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"letter", "a", "key 61 00"},
      {"a umlaut", "\xC3\xA4", "key 84 00"},
      {"Enter", "\r", "key 0D 00"},
      {"Backspace", "\x7F", "key 08 00"},
      {"Tab", "\t", "key 09 00"},
      {"Ctrl+S", "\x13", "key 13 00"},
      {"Ctrl+V", "\x16", "key 16 00"},
      {"Up", "\x1b[A", "key 00 48"},
      {"Down, application mode", "\x1bOB", "key 00 50"},
      {"Home", "\x1b[H", "key 00 47"},
      {"Page Down", "\x1b[6~", "key 00 51"},
      {"Delete", "\x1b[3~", "key 00 53"},
      {"F1", "\x1bOP", "key 00 3B"},
      {"F12", "\x1b[24~", "key 00 86"},
      {"Alt+A", "\033a", "key 00 1E"},
      {"Esc alone", "\x1b", "key 1B 00"},
  };
  PtyTerminal terminal(probe({"keys"}));
  ASSERT_TRUE(terminal.waitForText("keys:"));
  int row = 2;  // each key's line comes below the last one's; there are fewer keys than rows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One key is sent at a time and its line awaited before the next. Sent together, the lone Esc
    // and the byte after it could be taken for an Alt key, as the two bytes of Alt+A are.
    terminal.send(c.bytes);
    EXPECT_TRUE(terminal.waitForText(row, c.shown)) << terminal.screenText();
    // rfind with position 0 can match only at the start of the row, so this is a "starts with"
    // test; the same form is used throughout the file.
    EXPECT_EQ(terminal.rowText(row).rfind(c.shown, 0), 0u);
    // Row 1 holds "keys:", so the first case is expected on row 2, Up as the eighth on row 9 and
    // the last of the sixteen on row 17. More cases than rows would make the screen scroll and
    // break this count.
    ++row;
  }
  // The line for Esc has been seen by now, so this q arrives as a key of its own and not as Alt+Q.
  terminal.send("q");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
}

TEST(TerminalEndToEnd, TypedEditsAtAPrompt) {
  // The probe answers each line with its bytes in hex between brackets, which shows what readLine
  // returned and not just what the screen echoed. Backspace is written in octal because an octal
  // escape ends after three digits, while a hex one would swallow the c that follows it.
  struct Case {
    const char* name;
    std::string keys;
    const char* line;
  } cases[] = {
      {"Backspace takes the last character", "ab\177c\r", "[61 63]"},
      {"Left arrow as Backspace", "ab\x1b[Dc\r", "[61 63]"},
      {"Up arrow gives a blank cell", "a\x1b[Ab\r", "[61 00 62]"},
      {"an accented letter", "\xC3\xA9\r", "[82]"},
      {"Enter alone", "\r", "[]"},
  };
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal.send(c.keys);
    EXPECT_TRUE(terminal.waitForText(c.line)) << terminal.screenText();
  }
  EXPECT_NE(terminal.screenText().find("> a b"), std::string::npos) << "00h shows as a blank";
  terminal.send("q\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
}

// How soon the Esc wait runs out is the key decoder's unit test, on a clock of its own.
TEST(TerminalEndToEnd, EscAloneClearsTheLine) {
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  terminal.send("xyz");
  // The text has to be on the screen before Esc goes out; otherwise the wait for its absence below
  // could succeed before it was ever typed.
  ASSERT_TRUE(terminal.waitForText(1, "> xyz"));
  terminal.send("\x1b");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.rowText(1).find("xyz") == std::string::npos; }));
  // Column 3 is the first one after the two characters of the prompt.
  EXPECT_EQ(terminal.cursor(), std::make_pair(1, 3));
  // A blank row does not prove that the typed text is forgotten. Had xyz stayed in the line, the
  // answer would be [78 79 7A 6B] and not [6B].
  terminal.send("k\r");
  EXPECT_TRUE(terminal.waitForText("[6B]"));
}

TEST(TerminalEndToEnd, CursorShowsOnlyAtThePrompt) {
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  terminal.send("ab");
  ASSERT_TRUE(terminal.waitForText(1, "> ab"));
  EXPECT_TRUE(terminal.cursorVisible());
  // The prompt takes columns 1 and 2 and the typed letters 3 and 4, so the cursor stands in column
  // 5.
  EXPECT_EQ(terminal.cursor(), std::make_pair(1, 5));
}

TEST(TerminalEndToEnd, BreakKeyEndsWithoutAReport) {
  const ScratchFolder folder("terminal_e2e");
  const std::string file = folder.write("pic.bsv", makeScreenImage(everyByteScreen()));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Text that shows the program has reached the place where the key is to be pressed. For the
    // picture it is the glyph of character 01h.
    const char* ready;
  } cases[] = {
      {"at a prompt", {"lines"}, "> "},
      {"on a picture", {"picture", file}, "☺"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(probe(c.arguments));
    ASSERT_TRUE(terminal.waitForText(c.ready));
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.send("\x03");
    // The break key has to lead to an ordinary exit with code 0, not to death by a signal.
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
    // "Erreur" is the word a failure report starts with, as the failure case of the next test has
    // it.
    EXPECT_EQ(terminal.screenText().find("Erreur"), std::string::npos);
    expectSameModes(terminal.modesAtStart(), terminal.modes());
    EXPECT_TRUE(terminal.cursorVisible());
  }
}

TEST(TerminalEndToEnd, EveryWayOutRestoresTheTerminalModes) {
  // A case ends the program by keys, by a signal from outside (0 for none) or by the mode itself.
  // The checks after the end are the same for all of them: modes, cursor and the last text.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string keys;
    int signal;
    int exitCode;  // -1 when the signal ends the program
    const char* lastWords;
  } cases[] = {
      {"the program's end", {"lines"}, "q\r", 0, 0, "[71]"},
      {"the failure report", {"fail"}, "", 0, 0, "Erreur 53  au cpt-pgm :"},
      {"the break key", {"lines"}, "\x03", 0, 0, "> "},
      {"SIGTERM", {"lines"}, "", SIGTERM, -1, "> "},
      {"SIGHUP", {"lines"}, "", SIGHUP, -1, "> "},
      {"SIGQUIT", {"lines"}, "", SIGQUIT, -1, "> "},
      {"an unexpected exception", {"throw"}, "", 0, 1, "unexpected error (the probe threw)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(probe(c.arguments));
    // Only this mode waits for input. The others end by themselves, so there is no steady moment
    // in which to look at their modes.
    if (c.arguments[0] == "lines") {
      ASSERT_TRUE(terminal.waitForText(1, "> "));
      // Keys and signals are sent only after the program has settled at its prompt; a signal that
      // came earlier could end it before it had changed any mode, and the test would show nothing.
      ASSERT_TRUE(terminal.waitForInputWait());
      const termios running = terminal.modes();
      EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u) << "the program's own modes while it runs";
    }
    terminal.send(c.keys);
    if (c.signal != 0) terminal.signal(c.signal);
    const std::optional<int> status = terminal.waitForExit();
    if (c.exitCode >= 0) {
      EXPECT_TRUE(exitedWith(status, c.exitCode)) << (status ? *status : -1);
    } else {
      // A program ended by a signal must still report that signal to its parent after tidying up;
      // an exit code in its place would fail here.
      EXPECT_TRUE(killedBy(status, c.signal)) << (status ? *status : -1);
    }
    expectSameModes(terminal.modesAtStart(), terminal.modes());
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_NE(terminal.screenText().find(c.lastWords), std::string::npos) << terminal.screenText();
  }
}

TEST(TerminalEndToEnd, CrashStillGivesTheTerminalBack) {
  PtyTerminal terminal(probe({"crash"}));
  // The probe calls abort, so no destructor runs and the ordinary end is not reached; the modes
  // and the cursor must come back all the same.
  EXPECT_TRUE(killedBy(terminal.waitForExit(), SIGABRT));
  expectSameModes(terminal.modesAtStart(), terminal.modes());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.rowText(1).rfind("about to crash", 0), 0u) << terminal.screenText();
  // The probe wrote its text without ending the line, so row 1 is the last one used and the prompt
  // belongs at the start of row 2.
  EXPECT_EQ(terminal.cursor(), std::make_pair(2, 1)) << "the emergency path knows the last cursor too";
}

TEST(TerminalEndToEnd, LastScreenStaysWithTheCursorBelowTheLastRowUsed) {
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  terminal.send("one\r");
  ASSERT_TRUE(terminal.waitForText("[6F 6E 65]"));
  terminal.send("q\r");
  ASSERT_TRUE(exitedWith(terminal.waitForExit(), 0));
  // The rows are, from the top: the first prompt with "one", its answer, the prompt with "q", and
  // the answer to that, [71]. Row 3 is not checked.
  EXPECT_EQ(terminal.rowText(1).rfind("> one", 0), 0u);
  EXPECT_EQ(terminal.rowText(2).rfind("[6F 6E 65]", 0), 0u);
  EXPECT_EQ(terminal.rowText(4).rfind("[71]", 0), 0u);
  // The report line ended with a line end: the cursor stands in column 1 of row 5, where the prompt goes.
  EXPECT_EQ(terminal.cursor(), std::make_pair(5, 1));
  EXPECT_TRUE(terminal.cursorVisible());
}

TEST(TerminalEndToEnd, FailureReportStaysUnderWhatWasShown) {
  PtyTerminal terminal(probe({"fail"}));
  ASSERT_TRUE(exitedWith(terminal.waitForExit(), 0));
  EXPECT_EQ(terminal.rowText(1).rfind("about to fail", 0), 0u);
  // The probe does not end its line before failing, so a report at the start of row 2 also shows
  // that the report moves to a fresh row.
  const std::optional<FailureReport> report = failureReportAtStart(terminal.rowText(2));
  // This must be an ASSERT, because the next check dereferences the optional.
  ASSERT_TRUE(report) << terminal.screenText();
  EXPECT_EQ(report->code, 53);
  // No line end follows the report: the prompt comes on the row below it.
  EXPECT_EQ(terminal.cursor(), std::make_pair(3, 1));
}

TEST(TerminalEndToEnd, ResizeBelowTheScreenShowsANoticeAndBackRepaintsIt) {
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  terminal.send("hello\r");
  ASSERT_TRUE(terminal.waitForText("[68 65 6C 6C 6F]"));
  ASSERT_TRUE(terminal.waitForInputWait());
  // Taken only once the program waits for input, so that it is a finished screen that the repaint
  // can be compared with.
  const std::string before = terminal.screenText();

  // resize takes rows first, then columns, while the notice names columns first: 20 rows of 60
  // columns read as 60x20.
  terminal.resize(20, 60);
  EXPECT_TRUE(terminal.waitForText("this one is 60x20")) << terminal.screenText();
  EXPECT_TRUE(terminal.waitForText("80x25"));
  terminal.resize(25, 80);
  EXPECT_TRUE(terminal.waitForText(1, "> hello"));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.screenText(), before);
  EXPECT_TRUE(terminal.cursorVisible());
  // Rows 1 and 2 hold the typed line and its answer; the new prompt is on row 3 with the cursor
  // behind its two characters.
  EXPECT_EQ(terminal.cursor(), std::make_pair(3, 3));

  // The text looked for is on the screen already, so waiting for it would prove nothing. New bytes
  // are the sign that the program has reacted, and the count must be taken before the resize.
  const std::size_t received = terminal.bytesReceived();
  terminal.resize(30, 100);  // larger: the screen at the top-left, the rest blank
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.bytesReceived() > received; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.rowText(1).substr(0, 7), "> hello");
  // Row 26 is the first one below the 25 rows of the program's screen.
  EXPECT_EQ(terminal.rowText(26), std::string(100, ' '));
  terminal.send("again\r");
  EXPECT_TRUE(terminal.waitForText("[61 67 61 69 6E]")) << "the program goes on where it was";
}

TEST(TerminalEndToEnd, ContinuedAfterAStopRepaintsTheWholeScreen) {
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  terminal.send("abc\r");
  ASSERT_TRUE(terminal.waitForText("[61 62 63]"));
  ASSERT_TRUE(terminal.waitForInputWait());
  const std::string before = terminal.screenText();
  // SIGSTOP cannot be caught, so the program gets no chance to prepare for it or to restore the
  // modes, unlike with Ctrl+Z in the next test.
  terminal.signal(SIGSTOP);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.stopped(); }, PtyTerminal::kGuard, true));
  terminal.writeAsAnotherProgram(kShellOverTheScreen);
  // The shell's text must have arrived before the program goes on; otherwise it could land on top
  // of the repaint.
  ASSERT_TRUE(terminal.waitForText("[1]+  Stopped"));
  terminal.signal(SIGCONT);
  EXPECT_TRUE(terminal.waitForText(1, "> abc"));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.screenText(), before);
  EXPECT_EQ(terminal.modes().c_lflag & ICANON, 0u);
}

TEST(TerminalEndToEnd, CtrlZRestoresTheModesWhileStoppedAndRepaintsAfter) {
  // The probe is the foreground job of a shell (PtyTerminal), so Ctrl+Z stops it as it would at a prompt.
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  // The line is left unfinished on purpose: the d sent at the end must join these three letters,
  // which shows that the input survived the stop.
  terminal.send("abc");
  ASSERT_TRUE(terminal.waitForText(1, "> abc"));
  ASSERT_TRUE(terminal.waitForInputWait());
  const std::string before = terminal.screenText();
  ASSERT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0u) << "the program's own modes while it runs";

  terminal.send("\x1a");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.stopped(); }, PtyTerminal::kGuard, true))
      << "Ctrl+Z did not stop the program";
  expectModesRestored(terminal);  // the shell gets the terminal back as it gave it
  EXPECT_TRUE(terminal.cursorVisible()) << "the cursor shows while the program is stopped";
  terminal.writeAsAnotherProgram(kShellOverTheScreen);
  ASSERT_TRUE(terminal.waitForText("[1]+  Stopped"));

  // The shell's text contains a clear-screen sequence too. Counting after it has arrived makes the
  // search below start behind it, so only one sent by the continued program can match.
  const std::size_t received = terminal.bytesReceived();
  terminal.signal(SIGCONT);  // as the shell's fg does, the job still in the foreground
  ASSERT_TRUE(terminal.waitForText(1, "> abc")) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_FALSE(terminal.stopped());
  EXPECT_NE(terminal.output().find("\x1b[2J", received), std::string::npos) << "a repaint of the whole screen";
  EXPECT_EQ(terminal.screenText(), before);
  EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0u) << "the program's own modes are back";
  terminal.send("d\r");
  EXPECT_TRUE(terminal.waitForText("[61 62 63 64]"));
}

TEST(TerminalEndToEnd, BellRingsTheTerminalsBell) {
  PtyTerminal terminal(probe({"bell"}));
  // The probe rings before it prompts, so once the prompt shows the bell has been received. That
  // the prompt is on row 1 also shows that the bell character moved nothing down.
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  EXPECT_EQ(terminal.bells(), 1);
}

// Waiting costs nothing when nothing wakes the program: it sleeps in poll with no time limit, and the
// kernel counts no wake-up while it waits. A timer or a polling loop shows in either, however fast
// or slow the machine.
TEST(TerminalEndToEnd, WaitingAtAPromptSleepsUntilAKeyComes) {
  PtyTerminal terminal(probe({"lines"}));
  ASSERT_TRUE(terminal.waitForText(1, "> "));
  // An Esc first: its wait is timed, and must end, not turn into polling. It empties the line once
  // that wait has run out, which shows when it has.
  terminal.send("x");
  ASSERT_TRUE(terminal.waitForText(1, "> x"));
  terminal.send("\x1b");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.rowText(1).find('x') == std::string::npos; }));
  // The Esc wait is over, but the program may still be busy with its update; the count may start
  // only when it sleeps without a time limit.
  ASSERT_TRUE(terminal.waitForInputWait()) << "the program never sleeps without a time limit";
  // A process that sleeps gives up the processor of its own accord each time, and the kernel
  // counts that. If it woke and slept again during the second below, the count would rise by at
  // least one.
  const long long wakeUps = voluntarySwitches(terminal.pid());
  terminal.pump(milliseconds(1000));  // a time to watch it in, not a wait for anything
  const long long woken = voluntarySwitches(terminal.pid()) - wakeUps;
  RecordProperty("wake_ups_while_waiting", static_cast<int>(woken));
  EXPECT_EQ(woken, 0) << "woken while no key came";
  // The count covers the time watched; this shows that the program is still in the same kind of
  // sleep at its end.
  EXPECT_TRUE(waitsForInputWithoutDeadline(terminal.pid()));
  terminal.send("q\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
}

// One update, one write call, as the kernel counts the program's writes: each key is sent alone and
// its update waited for, so the count does not hang on how the keys were read.
TEST(TerminalEndToEnd, EachUpdateIsOneWriteOfWhatChanged) {
  PtyTerminal terminal(probe({"scroll", "30"}));
  ASSERT_TRUE(terminal.waitForText("line 30"));
  ASSERT_TRUE(terminal.waitForInputWait());
  // Holds when row 24 is the prompt, the typed text and nothing but blanks, with the cursor right
  // behind. For "a" the blanks start at index 3 and the cursor is in column 4. The check for
  // blanks is what makes Backspace visible, since the row still starts with "> " before it.
  const auto promptHolds = [&](const std::string& typed) {
    const std::string row = terminal.rowText(24);
    return row.rfind("> " + typed, 0) == 0 && row.find_first_not_of(' ', 2 + typed.size()) == std::string::npos &&
           terminal.cursor() == std::make_pair(24, static_cast<int>(3 + typed.size()));
  };
  // The steps build on each other and must keep their order: Enter ends the line that holds the a,
  // and Backspace takes the b away again. mostBytes is an upper limit, far below what redrawing 80
  // by 25 cells would take.
  struct Step {
    const char* name;
    std::string key;
    std::function<bool()> shown;
    std::size_t mostBytes;
  } steps[] = {
      {"one typed character", "a", [&] { return promptHolds("a"); }, 16},
      {"a line ended: the window scrolls two lines", "\r",
       [&] { return terminal.rowText(23).rfind("[61]", 0) == 0 && promptHolds(""); }, 300},
      {"another character", "b", [&] { return promptHolds("b"); }, 16},
      {"Backspace", "\x7F", [&] { return promptHolds(""); }, 40},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Both counts are read before the key goes out, so that the differences belong to this step
    // alone.
    const std::size_t bytes = terminal.bytesReceived();
    const long long writes = writeCalls(terminal.pid());
    terminal.send(step.key);
    ASSERT_TRUE(terminal.waitUntil(step.shown)) << terminal.screenText();
    // The expected text may be visible before the program is done; a second write call for the
    // same update would be missed without this wait.
    ASSERT_TRUE(terminal.waitForInputWait());
    const std::size_t written = terminal.bytesReceived() - bytes;
    std::printf("%s: %zu bytes in %lld write calls\n", step.name, written, writeCalls(terminal.pid()) - writes);
    EXPECT_LE(written, step.mostBytes);
    EXPECT_EQ(writeCalls(terminal.pid()) - writes, 1) << "one write per update";
  }
  EXPECT_NE(terminal.output().find("\x1b[1;24r"), std::string::npos) << "scrolled within rows 1 to 24";
  EXPECT_EQ(terminal.rowText(1).rfind("line 10", 0), 0u) << terminal.screenText();
  EXPECT_EQ(terminal.rowText(23).rfind("[61]", 0), 0u);
  EXPECT_EQ(terminal.rowText(24).rfind("> ", 0), 0u);
}

// PtyTerminal would give the probe a terminal, so this test starts it by hand with /dev/null as
// input and a pipe each for output and errors.
TEST(TerminalEndToEnd, NotATerminal) {
  int errorPipe[2];
  int outputPipe[2];
  ASSERT_EQ(pipe(errorPipe), 0);
  ASSERT_EQ(pipe(outputPipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);
  // Arrays and not literals, because posix_spawn takes its argument list as pointers to non-const
  // char.
  char program[] = TERMINAL_PROBE;
  char mode[] = "lines";
  char* argv[] = {program, mode, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its copies of the write ends: a pipe reports its end only when no
  // writer is left, and readAll would wait forever.
  close(errorPipe[1]);
  close(outputPipe[1]);
  // Reads until the end of the pipe or an error and closes the descriptor, so each read end is
  // passed in once.
  const auto readAll = [](int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return text;
  };
  // Output is read to its end first, while the error text waits in the other pipe. That works for
  // a message of one line; one larger than the pipe's buffer would block the child and this loop
  // with it.
  const std::string output = readAll(outputPipe[0]);
  const std::string error = readAll(errorPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only after WIFEXITED, hence the order of the two.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  // The name at the front is the programName that the probe's main sets in its options.
  EXPECT_EQ(error, "terminal_probe: standard input and output must be a terminal.\n") << "the name its caller gave";
  EXPECT_EQ(output, "") << "nothing drawn";
}

}  // namespace
