// The text screen before any platform is bound to it: the platform that stands in shows nothing and
// has no keys and no files, so output, the bell and the end work on the cells alone, and a wait for a
// key, which could never end, is refused instead of hanging. Outside every run there is no screen.
#include <gtest/gtest.h>

#include <stdexcept>

#include "screen/run_record.h"
#include "screen/screen_image_file.h"
#include "screen/text_screen.h"
#include "support/failure_report.h"
#include "support/screen_dump.h"

namespace {

class UnboundScreen : public ::testing::Test {
 protected:
  RunRecord<TextScreen> run_;  // a run whose screen was made without a platform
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

TEST(NoRun, HasNoScreenAndNoOperationFindsOne) {
  EXPECT_THROW(textScreen(), std::logic_error);
  EXPECT_THROW(printText("A"), std::logic_error);
  {
    const RunRecord<TextScreen> run;
    printText("A");
    {
      const RunRecord<TextScreen> inner;
      EXPECT_EQ(textScreen().memory[0], ' ') << "a run within a run has a screen of its own";
      printText("B");
    }
    EXPECT_EQ(textScreen().memory[0], 'A') << "the outer run's screen, as it was";
    EXPECT_EQ(textScreen().cursorColumn, 2);
  }
  EXPECT_THROW(textScreen(), std::logic_error) << "the run's screen went with it";
}

}  // namespace
