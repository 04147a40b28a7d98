// The text screen before any platform is bound to it: its operations work on the cells alone, and
// none of them reaches for the platform that is not there.
#include <gtest/gtest.h>

#include "screen/text_screen.h"

namespace {

TEST(UnboundScreen, OutputBellAndEndWorkWithoutAPlatform) {
  textScreen() = TextScreen{};
  printText("A\x07");  // the break test and the bell
  EXPECT_EQ(textScreen().memory[0], 'A');
  EXPECT_THROW(endProgram(), ProgramEnd);  // the wait for the bell, then the display brought up to date
  textScreen() = TextScreen{};
}

}  // namespace
