// The viewer on a terminal whose reader has stopped reading: its output fills the pseudo-terminal and
// its write blocks. The ending signals must still end it, and the break key must neither be lost nor
// cut the write short: it is taken once the output moves again. And a break that comes while the
// program prints, with no wait in between, is taken at its next break test.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "viewer_in_pty.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A guard against a hang, never a measure of speed.
constexpr auto kGuard = milliseconds(20000);

// Its write calls finished so far.
std::string writesDone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("syscw:")) return line;
  }
  return {};
}

bool waitFor(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + kGuard;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// On the first picture, which is drawn again whole at every resize, the terminal is resized without
// its output being read until the viewer's write waits for room.
void stallOutput(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.screenText().find(kTitleReady) == std::string::npos; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  const pid_t pid = terminal.pid();
  for (int columns = 81; !inWrite(pid); columns = 161 - columns) {
    const std::string before = writesDone(pid);
    terminal.resize(25, columns);
    ASSERT_TRUE(waitFor([&] { return writesDone(pid) != before || inWrite(pid); }))
        << "the viewer did not draw again after a resize";
  }
}

TEST(BlockedOutput, EndingSignalsEndTheViewerWhileItsWriteWaits) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PictureFolder folder;
    PtyTerminal terminal(viewerIn(folder));
    stallOutput(terminal);
    terminal.signal(signal);
    ASSERT_TRUE(waitFor([&] { return ended(terminal.pid()); }))
        << "the viewer did not end while its output was blocked";
    const std::optional<int> status = terminal.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal);
    expectModesRestored(terminal);
  }
}

TEST(BlockedOutput, BreakKeyDuringABlockedWriteIsTakenOnceTheOutputMoves) {
  PictureFolder folder;
  PtyTerminal terminal(viewerIn(folder));
  stallOutput(terminal);
  terminal.signal(SIGINT);
  // No key is typed: the viewer ends by the break as soon as the output is read.
  const std::optional<int> status = terminal.waitForExit(kGuard);
  ASSERT_TRUE(status.has_value()) << "the break was not taken";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  expectModesRestored(terminal);
}

// On every screen, with the terminal's output stopped, a key is typed whose answer waits to be
// written; Ctrl+Z's signal and a continue then come while the write waits. The continue came after
// the stop and cancels it: once the output moves, the viewer goes on as if it had been stopped and
// continued, drawing its screen again in full, and never stops itself afterwards.
TEST(BlockedOutput, AStopContinuedWhileTheOutputWaitsIsNotCarriedOutAfterwards) {
  constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
  for (const Screen screen : kScreens) {
    SCOPED_TRACE(nameOf(screen));
    PictureFolder folder;
    PtyTerminal terminal(viewerIn(folder));
    reach(terminal, screen);
    const bool typesALine = screen == Screen::kMenu || screen == Screen::kBrowser;
    const pid_t pid = terminal.pid();
    terminal.stopOutput();
    terminal.send(typesALine ? "1" : " ");
    ASSERT_TRUE(waitFor([&] { return inWrite(pid); })) << "the answer to the key did not wait for the output";
    // Each is taken in turn by the viewer's handler, the write going on: a continue sent while the stop
    // is still pending would take it away before it is seen.
    for (const int signal : {SIGTSTP, SIGCONT}) {
      terminal.signal(signal);
      ASSERT_TRUE(waitFor([&] { return !hasPendingSignals(pid) && inWrite(pid); }))
          << strsignal(signal) << " was not taken while the write waits";
    }
    const std::size_t before = terminal.bytesReceived();
    terminal.resumeOutput();
    ASSERT_TRUE(terminal.waitUntil(
        [&] { return terminal.stopped() || (waitsForInputWithoutDeadline(pid) && terminal.bytesReceived() > before); },
        PtyTerminal::kGuard, true));
    ASSERT_FALSE(terminal.stopped()) << "the viewer stopped itself after its continue";
    ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
    EXPECT_NE(terminal.output().find(kClearScreen, before), std::string::npos) << "the screen was not drawn again";
    EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0u) << "the viewer's own modes are set";
    // It answers the next key: Esc clears the line typed, a key leaves the title and the picture.
    if (typesALine) {
      EXPECT_NE(terminal.screenText().find((screen == Screen::kMenu ? kMenuPrompt : kBrowserPrompt) + std::string("1")),
                std::string::npos)
          << terminal.screenText();
      const std::size_t typed = terminal.bytesReceived();
      terminal.send("\x1b");
      EXPECT_TRUE(waitForPrompt(terminal, screen == Screen::kMenu ? kMenuPrompt : kBrowserPrompt, typed))
          << terminal.screenText();
    } else {
      const std::string shown = terminal.screenText();
      EXPECT_TRUE(terminal.sendForNextScreen(" "));
      EXPECT_NE(terminal.screenText(), shown);
    }
    terminal.signal(SIGTERM);
    EXPECT_TRUE(killedBy(terminal.waitForExit(), SIGTERM));
    expectModesRestored(terminal);
  }
}

// The terminal's modes as the viewer found them, the ones a shell reads its line in.
bool modesBack(const PtyTerminal& terminal) {
  return describeModes(terminal.modes()) == describeModes(terminal.modesAtStart());
}

// At the menu with the terminal's output stopped (a terminal that stops reading, or tcflow), a digit
// is typed: its echo waits. An ending signal then gives the terminal its modes back at once, and the
// output, started again while the viewer waits for it, takes the reset of colours and cursor, so that
// the shell's prompt after it is in the terminal's own colours. When the output never starts again,
// the viewer ends all the same.
TEST(BlockedOutput, EndingSignalWhileOutputIsStoppedStillResetsColoursAndCursor) {
  for (const bool resumed : {true, false}) {
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (resumed ? ", the output started again" : ", never started again"));
      PictureFolder folder;
      PtyTerminal terminal(viewerIn(folder));
      goToMenu(terminal);
      const pid_t pid = terminal.pid();
      terminal.stopOutput();
      terminal.send("1");
      ASSERT_TRUE(waitFor([&] { return inWrite(pid); })) << "the echo did not wait for the stopped output";
      const std::size_t before = terminal.bytesReceived();
      terminal.signal(signal);
      ASSERT_TRUE(waitFor([&] { return modesBack(terminal) || ended(pid); }));
      EXPECT_FALSE(ended(pid)) << "the terminal's modes came back only as the viewer ended";
      if (!resumed) {
        ASSERT_TRUE(waitFor([&] { return ended(pid); })) << "the stopped output held the ending off";
      }
      terminal.resumeOutput();
      const std::optional<int> status = terminal.waitForExit();
      ASSERT_TRUE(status.has_value()) << "still running";
      EXPECT_TRUE(killedBy(status, signal)) << *status;
      expectModesRestored(terminal);
      if (!resumed) continue;
      EXPECT_NE(terminal.screenText().find(std::string(kMenuPrompt) + "1"), std::string::npos)
          << "the echo went out first\n" << terminal.screenText();
      // The release: colours and attributes reset, then the cursor shown again below the screen.
      const std::string after = terminal.output().substr(before);
      EXPECT_NE(after.find("\x1b(B\x1b[m"), std::string::npos) << "the colours were never reset";
      EXPECT_TRUE(after.ends_with("\x1b[?12l\x1b[?25h")) << "the cursor was never shown again";
      EXPECT_TRUE(terminal.cursorVisible());
      EXPECT_EQ(terminal.cursor().second, 1);
    }
  }
}

// The break key sent while the program prints, between two outputs: the next output's break test
// takes it, with no wait for a key in between (break_probe.cpp).
TEST(BreakWhilePrinting, IsTakenAtTheNextBreakTest) {
  PtyOptions options;
  options.program = BREAK_PROBE_PROGRAM;
  PtyTerminal terminal(options);
  const std::optional<int> status = terminal.waitForExit(kGuard);
  ASSERT_TRUE(status.has_value()) << "the break was missed:\n" << terminal.screenText();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_NE(terminal.screenText().find("printing"), std::string::npos) << terminal.screenText();
  EXPECT_EQ(terminal.screenText().find("missed"), std::string::npos) << terminal.screenText();
  expectModesRestored(terminal);
}

}  // namespace
