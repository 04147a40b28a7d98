// Signals at every screen of the real viewer, in floods, and the terminal taken away under it. The
// viewer must end promptly where a signal ends it, carry on unharmed where one does not, and leave the
// terminal's modes as it found them whenever a terminal remains.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "viewer_in_pty.h"

namespace {

using std::chrono::milliseconds;

enum class Screen { kTitle, kPicture, kMenu, kBrowser };

const char* nameOf(Screen screen) {
  switch (screen) {
    case Screen::kTitle: return "title";
    case Screen::kPicture: return "picture";
    case Screen::kMenu: return "menu";
    case Screen::kBrowser: return "browser";
  }
  return "?";
}

constexpr Screen kScreens[] = {Screen::kTitle, Screen::kPicture, Screen::kMenu, Screen::kBrowser};

// From the start to `screen`, ready for its key or line.
void reach(PtyTerminal& terminal, Screen screen) {
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  terminal.waitQuiet();
  if (screen == Screen::kTitle) return;
  if (screen == Screen::kPicture) {
    terminal.send(" ");
    const auto titleGone = [&] { return terminal.screenText().find(kTitleReady) == std::string::npos; };
    ASSERT_TRUE(terminal.waitUntil(titleGone));
    terminal.waitQuiet();
    return;
  }
  goToMenu(terminal);
  if (screen == Screen::kMenu) return;
  const std::size_t before = terminal.bytesReceived();
  terminal.send("1\r");
  ASSERT_TRUE(waitForPrompt(terminal, kBrowserPrompt, before)) << terminal.screenText();
}

// Continues the viewer for as long as it stops itself, until it has run on for a while.
void settle(PtyTerminal& terminal) {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(5000);
  auto runningSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    if (isStopped(terminal.pid())) {
      terminal.signal(SIGCONT);
      runningSince = std::chrono::steady_clock::now();
    }
    terminal.pump(milliseconds(20));
    if (std::chrono::steady_clock::now() - runningSince > milliseconds(300)) return;
  }
  ADD_FAILURE() << "the viewer keeps stopping";
}

TEST(Signals, EndingSignalsInFloodsAtEveryScreenEndPromptlyAndRestoreTheTerminal) {
  const int signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
  for (const Screen screen : kScreens) {
    for (const int signal : signals) {
      SCOPED_TRACE(std::string(nameOf(screen)) + ", " + strsignal(signal));
      PictureFolder folder;
      PtyTerminal terminal(viewerIn(folder));
      reach(terminal, screen);
      for (int i = 0; i < 20; ++i) terminal.signal(signal);
      const std::optional<int> status = terminal.waitForExit(milliseconds(3000));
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
    terminal.waitQuiet();
    ASSERT_FALSE(terminal.exited());
    EXPECT_EQ(terminal.screenText(), shown) << "the screen is painted again as it was";
    EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0u) << "the viewer's own modes are back";
    // The viewer still answers: a key leaves the title and the picture, X leaves the menu and browser.
    const std::size_t before = terminal.bytesReceived();
    if (screen == Screen::kTitle || screen == Screen::kPicture) {
      terminal.send(" ");
      EXPECT_TRUE(terminal.waitUntil([&] { return terminal.bytesReceived() > before; }));
      terminal.waitQuiet();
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

// The viewer on a pseudo-terminal of its own, without the emulator: the test can take the terminal
// away by closing its master side.
class BareTerminal {
 public:
  BareTerminal(const PictureFolder& folder, bool ignoreHangUp) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);  // as nohup starts it
      if (chdir(folder.path().c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(HINTVIEW_PROGRAM, HINTVIEW_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~BareTerminal() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool waitForOutput(const std::string& text, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }

  void send(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void closeTerminal() {
    close(master_);
    master_ = -1;
  }

  // The wait status once the viewer has ended, within `timeout`.
  std::optional<int> waitForEnd(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return std::nullopt;
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string output_;
};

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
    BareTerminal terminal(folder, c.ignoreHangUp);
    ASSERT_TRUE(terminal.waitForOutput(kTitleReady, milliseconds(3000)));
    if (c.atPrompt) {
      // The title screen, then each picture: a key each, with time for each to be drawn.
      for (int key = 0; key < 3; ++key) {
        std::this_thread::sleep_for(milliseconds(150));
        terminal.send(" ");
      }
      ASSERT_TRUE(terminal.waitForOutput(kMenuPrompt, milliseconds(3000)));
    }
    const long long ticksBefore = processorTicks(terminal.pid());
    terminal.closeTerminal();
    const std::optional<int> status = terminal.waitForEnd(milliseconds(3000));
    EXPECT_TRUE(status.has_value()) << "still running, " << processorTicks(terminal.pid()) - ticksBefore
                                    << " clock ticks of processor time used since the terminal went";
  }
}

}  // namespace
