// Signals at every screen of the real viewer, in floods, and the terminal taken away under it. The
// viewer must end promptly where a signal ends it, carry on unharmed where one does not, and leave the
// terminal's modes as it found them whenever a terminal remains.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "viewer_in_pty.h"

namespace {

// Continues the viewer for as long as it stops itself, until it has taken every signal sent and waits
// for a key again: each signal it handles wakes it from that wait.
void settle(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitUntil(
      [&] {
        if (terminal.stopped()) {
          terminal.signal(SIGCONT);
          return false;
        }
        return !hasPendingSignals(terminal.pid()) && waitsForInputWithoutDeadline(terminal.pid());
      },
      PtyTerminal::kGuard, true))
      << "the viewer keeps stopping, or never waits for a key again";
  ASSERT_TRUE(terminal.waitForInputWait());
}

TEST(Signals, EndingSignalsInFloodsAtEveryScreenEndPromptlyAndRestoreTheTerminal) {
  const int signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
  for (const Screen screen : kScreens) {
    for (const int signal : signals) {
      SCOPED_TRACE(std::string(nameOf(screen)) + ", " + strsignal(signal));
      PictureFolder folder;
      PtyTerminal terminal(viewerIn(folder));
      reach(terminal, screen);
      // The flood is sent while the viewer is stopped and meets it at once when it goes on. Sent to a
      // running viewer, however the test's own sending is scheduled, the last of it could come after
      // the viewer has given the terminal back and put the default actions back in place, and a
      // SIGINT then would end it by the signal rather than as the break key does.
      terminal.signal(SIGSTOP);
      ASSERT_TRUE(terminal.waitUntil([&] { return terminal.stopped(); }, PtyTerminal::kGuard, true));
      for (int i = 0; i < 20; ++i) terminal.signal(signal);
      terminal.signal(SIGCONT);
      const std::optional<int> status = terminal.waitForExit();
      ASSERT_TRUE(status.has_value()) << "still running";
      if (signal == SIGINT) {
        EXPECT_TRUE(exitedWith(status, 0)) << "the break key ends the viewer with exit code 0: " << *status;
        EXPECT_EQ(terminal.screenText().find("Erreur"), std::string::npos) << "and without a report";
      } else {
        EXPECT_TRUE(killedBy(status, signal)) << *status;
      }
      expectModesRestored(terminal);
      EXPECT_TRUE(terminal.cursorVisible());
    }
  }
}

TEST(Signals, StopContinueAndResizeFloodsAtEveryScreenLeaveItAsItWas) {
  for (const Screen screen : kScreens) {
    SCOPED_TRACE(nameOf(screen));
    PictureFolder folder;
    PtyTerminal terminal(viewerIn(folder));
    reach(terminal, screen);
    const std::string shown = terminal.screenText();
    for (int i = 0; i < 200; ++i) terminal.signal(SIGWINCH);
    for (int i = 0; i < 20; ++i) {
      terminal.signal(SIGTSTP);
      terminal.signal(SIGCONT);
    }
    settle(terminal);
    ASSERT_FALSE(terminal.exited());
    EXPECT_EQ(terminal.screenText(), shown) << "the screen is painted again as it was";
    EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0u) << "the viewer's own modes are back";
    // The viewer still answers: a key leaves the title and the picture, X leaves the menu and browser.
    if (screen == Screen::kTitle || screen == Screen::kPicture) {
      EXPECT_TRUE(terminal.sendForNextScreen(" "));
      EXPECT_NE(terminal.screenText(), shown);
      terminal.signal(SIGTERM);
      EXPECT_TRUE(killedBy(terminal.waitForExit(), SIGTERM));
    } else {
      terminal.send("X\r");
      EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
      EXPECT_NE(terminal.screenText().find("One good hint in time"), std::string::npos)
          << terminal.screenText();
    }
    expectModesRestored(terminal);
  }
}

// The one child of `parent`, once it has one.
pid_t onlyChild(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  pid_t child = -1;
  return in >> child ? child : -1;
}

// The viewer, and the shell above it in its process group, are killed by their group when a test
// leaves early: the job shell ending would not take them with it.
struct JobGroup {
  pid_t group = -1;
  ~JobGroup() {
    if (group > 0) kill(-group, SIGKILL);
  }
};

// The viewer started as a shell command starts it: `sh -c 'hintview; echo after'` run by a
// job-control shell (job_shell.cpp), so that the viewer shares its process group with sh. Ctrl+Z
// stops sh at once and the job shell takes the terminal back, while the viewer is still giving the
// terminal its modes back; with the output stopped, it is sure to be still at it. The viewer must
// stop with the terminal's own modes back, and after fg go on, drawing its screen again.
TEST(Signals, CtrlZThenFgGivesBackARunningViewerWhenTheShellAboveItStopsFirst) {
  constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
  for (const bool outputStopped : {true, false}) {
    SCOPED_TRACE(outputStopped ? "the terminal taken back before the viewer gives back its modes"
                               : "in whatever order they come");
    PictureFolder folder;
    PtyOptions options = viewerIn(folder);
    options.arguments = {"/bin/sh", "-c", "\"$0\"; echo after", options.program};
    options.program = JOB_SHELL_PROGRAM;
    PtyTerminal terminal(options);
    const pid_t jobShell = terminal.pid();
    JobGroup job;
    pid_t viewer = -1;
    ASSERT_TRUE(terminal.waitUntil(
        [&] {
          job.group = onlyChild(jobShell);
          viewer = job.group > 0 ? onlyChild(job.group) : -1;
          return viewer > 0;
        },
        PtyTerminal::kGuard, true));
    const auto waitsForKey = [&](std::size_t sinceBytes) {
      return terminal.waitUntil(
          [&] { return terminal.bytesReceived() > sinceBytes && waitsForInputWithoutDeadline(viewer); },
          PtyTerminal::kGuard, true);
    };
    ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
    ASSERT_TRUE(waitsForKey(0));
    for (int key = 0; key < 3; ++key) {
      const std::size_t before = terminal.bytesReceived();
      terminal.send(" ");
      ASSERT_TRUE(waitsForKey(before)) << "key " << key;
    }
    ASSERT_TRUE(waitForPrompt(terminal, kMenuPrompt, 0)) << terminal.screenText();
    const std::string menu = terminal.screenText();

    if (outputStopped) terminal.stopOutput();
    terminal.send("\x1a");  // Ctrl+Z
    ASSERT_TRUE(terminal.waitUntil(
        [&] { return isStopped(job.group) && terminal.foregroundGroup() == jobShell; }, PtyTerminal::kGuard, true))
        << "sh did not stop, or the job shell did not take the terminal back";
    if (outputStopped) {
      ASSERT_TRUE(terminal.waitUntil([&] { return inWrite(viewer); }, PtyTerminal::kGuard, true));
      terminal.resumeOutput();
    }
    ASSERT_TRUE(terminal.waitUntil([&] { return isStopped(viewer); }, PtyTerminal::kGuard, true))
        << "the viewer did not stop";
    expectModesRestored(terminal);
    EXPECT_TRUE(terminal.cursorVisible()) << "the display was released";

    const std::size_t beforeFg = terminal.bytesReceived();
    kill(jobShell, SIGUSR1);  // fg
    ASSERT_TRUE(terminal.waitUntil(
        [&] {
          return waitsForInputWithoutDeadline(viewer) && terminal.output().find(kClearScreen, beforeFg) != std::string::npos;
        },
        PtyTerminal::kGuard, true))
        << (isStopped(viewer) ? "the viewer stopped itself again after fg" : "the screen was not drawn again");
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.screenText() == menu; }, PtyTerminal::kGuard, true))
        << terminal.screenText();
    EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0u) << "the viewer's own modes are back";
    terminal.send("X\r");
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
    job.group = -1;  // gone with the job shell: its number may be another's by now
    EXPECT_NE(terminal.screenText().find("after"), std::string::npos) << terminal.screenText();
    expectModesRestored(terminal);
  }
}

TEST(Signals, TerminalTakenAwayEndsTheViewerPromptly) {
  const struct {
    const char* name;
    bool ignoreHangUp;
    bool atPrompt;
  } cases[] = {
      {"on the title screen", false, false},
      {"at the menu's prompt", false, true},
      {"with hang-ups ignored, as nohup starts it", true, false},
      {"with hang-ups ignored, at the menu's prompt", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFolder folder;
    PtyOptions options = viewerIn(folder);
    options.hangUpIgnored = c.ignoreHangUp;
    PtyTerminal terminal(options);
    if (c.atPrompt) {
      goToMenu(terminal);
    } else {
      ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
      ASSERT_TRUE(terminal.waitForInputWait());
    }
    const long long ticksBefore = processorTicks(terminal.pid());
    terminal.hangUp();
    const std::optional<int> status = terminal.waitForExit();
    EXPECT_TRUE(status.has_value()) << "still running, " << processorTicks(terminal.pid()) - ticksBefore
                                    << " clock ticks of processor time used since the terminal went";
  }
}

}  // namespace
