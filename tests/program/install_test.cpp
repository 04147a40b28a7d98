// The tree that `cmake --install` makes, as a packager makes it: staged under DESTDIR with a prefix of
// its own and stripped. Every file lands in its folder, the launcher starts the installed program from
// anywhere, and the manual page formats without a warning and names the version being installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    const CommandOutcome installed =
        folder_.run("DESTDIR=" + shellQuoted(stage_.string()) + " " + shellQuoted(CMAKE_COMMAND) + " --install " +
                    shellQuoted(BUILD_DIR) + " --prefix /opt/hv --strip");
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  }

  fs::path installed(const std::string& path) const { return stage_ / "opt/hv" / path; }

  ScratchFolder folder_;
  fs::path stage_ = folder_.path() / "stage";
};

TEST_F(Install, EveryFileLandsInItsFolder) {
  for (const std::string path :
       {INSTALL_BINDIR "/hintview", INSTALL_BINDIR "/hintview-picture", INSTALL_LIBEXECDIR "/hintview/hintview"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(fs::is_regular_file(installed(path)));
    EXPECT_NE(fs::status(installed(path)).permissions() & fs::perms::others_exec, fs::perms::none);
  }
  for (const std::string path : {INSTALL_DATADIR "/hintview/brisel.bsv", INSTALL_DATADIR "/hintview/velmard.bsv",
                                 INSTALL_MANDIR "/man1/hintview.1", INSTALL_MANDIR "/man1/hintview-picture.1"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(fs::is_regular_file(installed(path)));
  }
}

TEST_F(Install, TheLauncherStartsTheInstalledProgramFromAnywhere) {
  fs::create_directories(folder_.path() / "elsewhere");
  const CommandOutcome version =
      folder_.run("cd elsewhere && " + shellQuoted(installed(INSTALL_BINDIR "/hintview").string()) + " --version");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "hintview " HINTVIEW_VERSION "\n");
}

// The launcher starts the built-in book among its pictures, but a book named on the command line is
// the user's, found from where the command was typed.
TEST_F(Install, TheLauncherFindsABookFromTheFolderItIsStartedIn) {
  fs::create_directories(folder_.path() / "elsewhere" / "books");
  folder_.writeText("elsewhere/books/small.txt", "title: T\nchapter: C\nquestion: q\nhint: h\nend\n");
  const CommandOutcome check = folder_.run("cd elsewhere && " + shellQuoted(installed(INSTALL_BINDIR "/hintview").string()) +
                                           " --check books/small.txt");
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "books/small.txt: 1 chapter, 1 problem, 0 pictures\n");
  const CommandOutcome book = folder_.run("cd elsewhere && " + shellQuoted(installed(INSTALL_BINDIR "/hintview").string()) +
                                          " --book books/small.txt");
  EXPECT_EQ(book.status, 1);
  EXPECT_EQ(book.err, "hintview: standard input and output must be a terminal.\n") << "the book was read";
}

TEST_F(Install, ThePictureToolMakesAPictureForAuthors) {
  const CommandOutcome shown = folder_.run(shellQuoted(installed(INSTALL_BINDIR "/hintview-picture").string()) +
                                           " show " + shellQuoted(HINTVIEW_PICTURES "/velmard.bsv") + " > cover.pic");
  ASSERT_EQ(shown.status, 0) << shown.err;
  const CommandOutcome built =
      folder_.run(shellQuoted(installed(INSTALL_BINDIR "/hintview-picture").string()) + " build cover.pic cover.bsv");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(ScratchFolder::contents(folder_.path() / "cover.bsv"),
            ScratchFolder::contents(HINTVIEW_PICTURES "/velmard.bsv"));
  const CommandOutcome usage = folder_.run(shellQuoted(installed(INSTALL_BINDIR "/hintview-picture").string()));
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(usage.err.starts_with("usage: hintview-picture build SOURCE OUT.bsv\n")) << usage.err;
}

TEST_F(Install, TheManualPageFormatsCleanlyAndNamesThisVersion) {
  const fs::path page = installed(INSTALL_MANDIR "/man1/hintview.1");
  const fs::path picturePage = installed(INSTALL_MANDIR "/man1/hintview-picture.1");
  EXPECT_TRUE(ScratchFolder::contents(picturePage).starts_with(".TH HINTVIEW-PICTURE 1 "));
  std::string source = ScratchFolder::contents(page);
  // The first line tells man to run the page through tbl, for its table.
  constexpr std::string_view kTablePreprocessor = "'\\\" t\n";
  EXPECT_TRUE(source.starts_with(kTablePreprocessor)) << source.substr(0, 80);
  if (source.starts_with(kTablePreprocessor)) source.erase(0, kTablePreprocessor.size());
  EXPECT_TRUE(source.starts_with(".TH HINTVIEW 1 ")) << source.substr(0, 80);
  EXPECT_NE(source.substr(0, source.find('\n')).find("\"hintview " HINTVIEW_VERSION "\""), std::string::npos)
      << source.substr(0, source.find('\n'));
  if (std::string(GROFF).empty()) GTEST_SKIP() << "groff is not installed";
  // -t: the table through tbl; -P-cbou: plain text, no overstriking for bold and underline, so that the
  // headings can be found.
  const CommandOutcome formatted =
      folder_.run(shellQuoted(GROFF) + " -t -man -Tutf8 -ww -P-cbou " + shellQuoted(page.string()));
  EXPECT_EQ(formatted.status, 0);
  EXPECT_EQ(formatted.err, "");
  for (const char* section : {"SYNOPSIS", "KEYS", "FILES", "DIAGNOSTICS", "EXIT STATUS", "ENVIRONMENT", "--check"}) {
    EXPECT_NE(formatted.out.find(section), std::string::npos) << section;
  }
  const CommandOutcome picture =
      folder_.run(shellQuoted(GROFF) + " -man -Tutf8 -ww -P-cbou " + shellQuoted(picturePage.string()));
  EXPECT_EQ(picture.status, 0);
  EXPECT_EQ(picture.err, "");
  for (const char* told : {"SYNOPSIS", "build", "show", "EXIT STATUS"}) {
    EXPECT_NE(picture.out.find(told), std::string::npos) << told;
  }
}

}  // namespace
