// The viewer on a terminal whose reader has stopped reading: its output fills the pseudo-terminal and
// its write blocks. The ending signals must still end it, and the break key must neither be lost nor
// cut the write short: it is taken once the output moves again. And a break that comes while the
// program prints, with no wait in between, is taken at its next break test.
#include <signal.h>
#include <sys/syscall.h>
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

std::string procField(pid_t pid, const char* file, int index) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string field;
  for (int i = 0; i <= index && in >> field;) ++i;
  return field;
}

// The viewer sits in a write that waits for room: the system call it is in, as the kernel shows it.
bool inWrite(pid_t pid) { return procField(pid, "syscall", 0) == std::to_string(SYS_write); }

// Its write calls finished so far.
std::string writesDone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("syscw:")) return line;
  }
  return {};
}

// Ended (a zombie, or already reaped by the job's shell): nothing of the terminal was read for it to end.
bool ended(pid_t pid) {
  const std::string state = procField(pid, "stat", 2);
  return state == "Z" || state.empty();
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
