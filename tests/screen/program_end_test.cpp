/*
 * Checks how a program on the text screen ends, first on the fixture's screen and then through
 * runProgram. Both endProgram and reportFailure leave by an exception, which the tests catch
 * directly or through endingFailure, and runProgram turns into a returned ProgramEnd. What is left
 * on the screen is read from the screen memory or from the platform's last presentation. Waiting
 * is measured on the platform's own clock, from started() to now().
 */
#include <chrono>
#include <stdexcept>
#include <string>

#include "screen_fixture.h"

namespace {

using namespace std::chrono_literals;
using ProgramEndTest = ScreenTest;

TEST_F(ProgramEndTest, EndProgramShowsTheCursorAndLeavesTheCells) {
  moveCursor(7, 12);
  printText("kept");
  try {
    endProgram();
    FAIL() << "endProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_EQ(platform.lastPresented(), memory());
  EXPECT_EQ(row(7), std::string(11, ' ') + "kept");
  EXPECT_TRUE(platform.lastCursorVisible());
  EXPECT_EQ(platform.lastCursorRow(), 7);
  // The text starts in column 12 and has four characters, so the cursor stands in column 16.
  EXPECT_EQ(platform.lastCursorColumn(), 16);
}

// A bell lasts 250 ms from when it sounds, and the end waits only for what is left of it: ending
// at 0 ms waits until 250, ending at 400 ms does not wait.
TEST_F(ProgramEndTest, EndProgramWaitsForTheBellToFinish) {
  struct Case {
    const char* name;
    bool bell;
    std::chrono::milliseconds elapsedBefore;
    std::chrono::milliseconds endedAt;
  };
  for (const Case& c : {Case{"no bell", false, 0ms, 0ms}, Case{"a bell just sounded", true, 0ms, 250ms},
                        Case{"a bell that has finished", true, 400ms, 400ms}}) {
    SCOPED_TRACE(c.name);
    // Each case needs a clock at its start and no bell left over from the case before.
    platform = MemoryPlatform();
    restart();
    if (c.bell) printText("\a");
    platform.sleepUntil(platform.started() + c.elapsedBefore);
    EXPECT_THROW(endProgram(), ProgramEnd);
    EXPECT_EQ(platform.now() - platform.started(), c.endedAt);
  }
}

TEST_F(ProgramEndTest, ReportIsOneLineInLightGreyBelowTheCursor) {
  setColour(14, 1);
  moveCursor(10, 30);
  printText("abc");
  // The locator is the source line of the reportFailure call, so that call must stay on the line
  // right after this one.
  const unsigned line = __LINE__ + 1;
  EXPECT_EQ(endingFailure([] { reportFailure(53); }), 53);
  const std::string report = "Erreur 53  au cpt-pgm : " + std::to_string(line) + " ";
  EXPECT_EQ(rowText(memory(), 11).substr(0, report.size()), report);
  EXPECT_EQ(row(10), std::string(29, ' ') + "abc");
  for (int column = 1; column <= static_cast<int>(report.size()); ++column) {
    // The report ignores the colours in force: 0x07 is light grey on black, although setColour
    // chose 14 on 1.
    EXPECT_EQ(attributeAt(memory(), 11, column), 0x07);
  }
  // With a three-digit line number the report has 28 characters, its closing blank included, and
  // the cursor ends in column 29.
  expectCursor(11, static_cast<int>(report.size()) + 1);
  EXPECT_EQ(platform.lastPresented(), memory());
}

// From row 25 there is no row below to take the report: it goes on row 24, and row 25 keeps its
// text.
TEST_F(ProgramEndTest, ReportFromTheBottomRowsScrolls) {
  moveCursor(25, 5);
  printText("bottom");
  EXPECT_EQ(endingFailure([] { reportFailure(4); }), 4);
  const std::optional<FailureReport> report = failureReportAtStart(row(24));
  ASSERT_TRUE(report) << row(24);
  EXPECT_EQ(report->code, 4);
  EXPECT_EQ(row(25), "    bottom");
}

TEST_F(ProgramEndTest, ReportWaitsForTheBell) {
  printText("\a");
  EXPECT_EQ(endingFailure([] { reportFailure(6); }), 6);
  EXPECT_EQ(platform.now() - platform.started(), 250ms);
  // The one bell is the program's own; the report adds none.
  EXPECT_EQ(platform.bells(), 1);
}

TEST_F(ProgramEndTest, LocatorTellsFailingPlacesApart) {
  // Gives the locator of the report that `failing` causes, or -1 without one. The report is looked
  // for in the cursor's row, because the cursor stays behind its last character.
  const auto locator = [this](const std::function<void()>& failing) {
    restart();
    EXPECT_EQ(endingFailure(failing), kFailureBadArgument);
    const std::optional<FailureReport> report = failureReportAtStart(row(screen().cursorRow));
    EXPECT_TRUE(report) << row(screen().cursorRow);
    return report ? report->locator : -1;
  };
  const long moveCursorPlace = locator([] { moveCursor(0, 1); });
  const long setColourPlace = locator([] { setColour(99); });
  // The colour 1 passes here and the background 99 fails, so one function has two failing places.
  // All three calls give the same failure code, and only the locator separates them.
  const long backgroundPlace = locator([] { setColour(1, 99); });
  EXPECT_NE(moveCursorPlace, setColourPlace);
  EXPECT_NE(setColourPlace, backgroundPlace);
  EXPECT_NE(moveCursorPlace, backgroundPlace);
}

}  // namespace

namespace {

// The run protocol on the scripted platform: what a program's way out gives the one that runs it.
TEST(RunProgram, EachWayOutGivesItsExitCodeAndTheLastScreen) {
  struct Case {
    const char* name;
    Program program;
    const char* lastRow;  // row 1 of the last screen presented
  };
  const Case cases[] = {
      {"the program returns", [] { printText("returned"); }, "returned"},
      {"endProgram", [] { printText("ended"); endProgram(); }, "ended"},
      {"a failure report", [] { reportFailure(kFailureFileNotFound); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPlatform platform;
    const ProgramEnd end = runProgram(platform, c.program);
    // A failure report also ends with exit code 0: the failure is told on the screen, not by the
    // exit code.
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.failedFile, "");
    EXPECT_EQ(screenText(platform.lastPresented(), 1, 1), c.lastRow);
    EXPECT_GE(platform.presents(), 1);
    EXPECT_THROW(textScreen(), std::logic_error) << "the run's screen went with the run";
  }
}

TEST(RunProgram, EachRunStartsOnAFreshScreenOfItsPlatform) {
  // The first run leaves colours, a moved cursor and a bell behind, so that anything carried over
  // would show in the second.
  MemoryPlatform first;
  runProgram(first, [] {
    setColour(14, 1);
    moveCursor(9, 9);
    printText("first\a");
  });
  MemoryPlatform second;
  runProgram(second, [] {
    // Looked at inside the program, before it prints, because textScreen() throws once the run is
    // over.
    const TextScreen& screen = textScreen();
    EXPECT_EQ(screen.memory, TextScreen{}.memory) << "every cell a blank in light grey on black";
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.attribute, 0x07);
    EXPECT_FALSE(screen.cursorVisible);
    printText("second");
  });
  EXPECT_EQ(first.bells(), 1);
  EXPECT_EQ(second.bells(), 0);
  EXPECT_EQ(second.now(), second.started()) << "no bell of the first run is waited for";
  EXPECT_EQ(screenText(second.lastPresented(), 1, 1), "second");
}

// The platform's own end (here the script running out) is not the protocol's to take: it reaches the
// caller, which owns the platform.
TEST(RunProgram, APlatformsOwnEndPassesThrough) {
  MemoryPlatform platform;
  // No Enter follows the letter, so readLine is still waiting for the rest of its line when the
  // script runs out. The prompt and the letter have been presented by then.
  platform.typeText("a");
  EXPECT_THROW(runProgram(platform, [] { for (;;) (void)readLine("? "); }), ScriptExhausted);
  EXPECT_EQ(screenText(platform.lastPresented(), 1, 1), "? a");
}

}  // namespace
