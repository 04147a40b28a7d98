// The viewer on the real terminal: started in its pictures' folder in a pseudo-terminal, as ./run
// starts it, and left by each of its ways out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

#include "support/pty_terminal.h"

namespace {

PtyOptions viewer() {
  PtyOptions options;
  options.program = HINTVIEW;
  options.workingDirectory = HINTVIEW_PICTURES;
  return options;
}

bool exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Any key past the title screen and the two pictures, to the category menu.
void reachMenu(PtyTerminal& terminal) {
  for (int screen = 0; screen < 3; ++screen) {
    ASSERT_TRUE(terminal.waitQuiet());
    terminal.send(" ");
  }
  ASSERT_TRUE(terminal.waitForText("selection")) << terminal.screenText();
  terminal.waitQuiet();
}

TEST(HintviewOnTheTerminal, ExitFromTheMenuLeavesTheExitScreenAndTheModes) {
  PtyTerminal terminal(viewer());
  reachMenu(terminal);
  EXPECT_TRUE(terminal.cursorVisible()) << "the cursor shows at the prompt";
  const std::string menu = terminal.screenText();
  terminal.send("x\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  EXPECT_NE(terminal.screenText(), menu) << "the exit screen stays in view";
  EXPECT_TRUE(sameModes(terminal.modesAtStart(), terminal.modes()));
  EXPECT_TRUE(terminal.cursorVisible());
}

TEST(HintviewOnTheTerminal, BreakKeyOnTheTitleScreenAndAtTheMenu) {
  for (const bool atMenu : {false, true}) {
    SCOPED_TRACE(atMenu ? "at the menu" : "on the title screen");
    PtyTerminal terminal(viewer());
    if (atMenu) {
      reachMenu(terminal);
    } else {
      ASSERT_TRUE(terminal.waitQuiet());
    }
    const std::string shown = terminal.screenText();
    terminal.send("\x03");
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
    EXPECT_EQ(terminal.screenText().find("Erreur"), std::string::npos);
    EXPECT_EQ(terminal.screenText(), shown) << "the screen as it was, no exit screen";
    EXPECT_TRUE(sameModes(terminal.modesAtStart(), terminal.modes()));
  }
}

}  // namespace
