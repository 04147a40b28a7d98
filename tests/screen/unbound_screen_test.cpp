// The text screen before any platform is bound to it: the platform that stands in shows nothing and
// has no keys and no files, so output, the bell and the end work on the cells alone, and a wait for a
// key, which could never end, is refused instead of hanging.
#include <gtest/gtest.h>

#include <stdexcept>

#include "screen/screen_image_file.h"
#include "screen/text_screen.h"
#include "support/failure_report.h"
#include "support/screen_dump.h"

namespace {

class UnboundScreen : public ::testing::Test {
 protected:
  void SetUp() override { textScreen() = TextScreen{}; }
  void TearDown() override { textScreen() = TextScreen{}; }
};

TEST_F(UnboundScreen, OutputBellAndEndWorkWithoutAPlatform) {
  EXPECT_FALSE(textScreen().bound());
  printText("A\x07");  // the break test and the bell
  EXPECT_EQ(textScreen().memory[0], 'A');
  EXPECT_THROW(endProgram(), ProgramEnd);  // the wait for the bell, then the display brought up to date
}

TEST_F(UnboundScreen, APictureIsNotFoundAndAKeyIsNeverAwaited) {
  EXPECT_THROW(loadScreenImage("brisel.bsv"), ProgramEnd);
  EXPECT_EQ(reportedFailureIn(screenText(textScreen().memory)), kFailureFileNotFound);
  EXPECT_EQ(pollKey(), "");
  EXPECT_THROW(readLine("? "), std::logic_error);
}

}  // namespace
