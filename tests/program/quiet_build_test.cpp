// The build step that ./run, ./test and the tools share (tools/build-quietly), on a small project of
// the test's own: silent when nothing changed, one line when it builds, the build's lines in full when
// it fails. A build that printed its lines every time would bury ./run --help under them.
#include <gtest/gtest.h>

#include <string>

#include "support/command_run.h"

namespace {

// One file copied to another by a custom command, with a globbed list of files, as the project's own
// headers are globbed: ninja then looks at the glob on every build, which is no work.
constexpr const char* kProject = R"(cmake_minimum_required(VERSION 3.25)
project(tiny NONE)
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*.txt)
add_custom_command(OUTPUT copied.txt COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/in.txt copied.txt
                   DEPENDS ${CMAKE_SOURCE_DIR}/in.txt)
add_custom_target(copy ALL DEPENDS copied.txt)
)";

// The project in `folder`/source, configured in `folder`/out.
void configure(const ScratchFolder& folder) {
  std::filesystem::create_directories(folder.path() / "source");
  folder.writeText("source/CMakeLists.txt", kProject);
  folder.writeText("source/in.txt", "first\n");
  const CommandOutcome configured = folder.run(shellQuoted(CMAKE_COMMAND) + " -S source -B out -G Ninja");
  ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
}

TEST(QuietBuild, SaysNothingWhenNothingChangedAndOneLineWhenItBuilds) {
  const ScratchFolder folder;
  ASSERT_NO_FATAL_FAILURE(configure(folder));

  const std::string build = shellQuoted(BUILD_QUIETLY) + " out/build.log out";
  const std::string oneLine = "building out (its lines in out/build.log)\n";
  const CommandOutcome first = folder.run(build);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, oneLine);
  EXPECT_NE(ScratchFolder::contents(folder.path() / "out" / "build.log").find("copied.txt"), std::string::npos);

  const CommandOutcome again = folder.run(build);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "") << "nothing changed";

  folder.writeText("source/in.txt", "second\n");
  const CommandOutcome changed = folder.run(build);
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.err, oneLine);
  EXPECT_EQ(ScratchFolder::contents(folder.path() / "out" / "copied.txt"), "second\n");
}

TEST(QuietBuild, AFailedBuildShowsItsLinesAndFails) {
  const ScratchFolder folder;
  ASSERT_NO_FATAL_FAILURE(configure(folder));
  std::filesystem::remove(folder.path() / "source" / "in.txt");

  const CommandOutcome failed = folder.run(shellQuoted(BUILD_QUIETLY) + " out/build.log out");
  EXPECT_NE(failed.status, 0);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("in.txt"), std::string::npos) << "ninja's own words on what is missing\n" << failed.err;
  EXPECT_TRUE(failed.err.ends_with("building out failed; the lines above are in out/build.log\n")) << failed.err;
}

}  // namespace
