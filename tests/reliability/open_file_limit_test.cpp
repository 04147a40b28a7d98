// A picture that cannot be opened because the viewer has no file descriptor left: the viewer's
// open-file limit is lowered from outside while it shows the title screen, as a busy machine or a
// tight ulimit would leave it. The report is failure 67, and standard error says what happened
// without the advice to start the viewer elsewhere, which would send the player the wrong way: the
// pictures are where they should be.
#include <sys/resource.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/failure_report.h"
#include "viewer_in_pty.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailureTooManyFiles = 67;

// The lowest descriptor number that `pid` has free: with its limit there, the next open fails.
rlim_t lowestFreeDescriptor(pid_t pid) {
  const fs::path folder = fs::path("/proc") / std::to_string(pid) / "fd";
  for (rlim_t fd = 0;; ++fd) {
    if (!fs::exists(folder / std::to_string(fd))) return fd;
  }
}

TEST(OpenFileLimit, APictureThatCannotBeOpenedForWantOfDescriptorsIsNotBlamedOnTheFolder) {
  PictureFolder folder;
  PtyTerminal terminal(viewerIn(folder));
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();

  rlimit limit{};
  ASSERT_EQ(::prlimit(terminal.pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
  limit.rlim_cur = lowestFreeDescriptor(terminal.pid());
  ASSERT_EQ(::prlimit(terminal.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
  terminal.send(" ");

  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  EXPECT_EQ(reportedFailureIn(terminal.screenText()), kFailureTooManyFiles) << terminal.screenText();
  const std::string sentence = std::string("hintview: the picture ") + kFirstPicture + " in " +
                               fs::canonical(folder.path()).string() +
                               " could not be opened: too many files are open.\r\n";
  EXPECT_TRUE(terminal.output().ends_with(sentence)) << terminal.output();
  EXPECT_EQ(terminal.output().find("start the viewer"), std::string::npos) << terminal.output();
  expectModesRestored(terminal);
}

}  // namespace
