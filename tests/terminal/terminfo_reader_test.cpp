// The terminal's compiled description as this layer reads it, against the terminfo library's own
// reading of the same file: every capability, flag and number must agree, whatever format the file
// is in (16-bit or 32-bit numbers) and whatever it cancels or leaves out.
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal/terminfo.h"
#include "support/command_run.h"

namespace fs = std::filesystem;

namespace {

void expectSameAsLibrary(const std::string& name) {
  ASSERT_TRUE(terminfo::load(name, -1));
  std::vector<std::string> texts;
  std::vector<int> numbers;
  std::vector<bool> flags;
  for (int i = 0; i < STRCOUNT; ++i) texts.push_back(terminfo::text(strnames[i]));
  for (int i = 0; i < NUMCOUNT; ++i) numbers.push_back(terminfo::number(numnames[i]));
  for (int i = 0; i < BOOLCOUNT; ++i) flags.push_back(terminfo::flag(boolnames[i]));
  int status = 0;
  ASSERT_EQ(setupterm(name.c_str(), -1, &status), 0);
  for (int i = 0; i < STRCOUNT; ++i) {
    const char* value = tigetstr(strnames[i]);
    const bool present = value != nullptr && value != reinterpret_cast<const char*>(-1);
    EXPECT_EQ(texts[static_cast<std::size_t>(i)], present ? value : "") << strnames[i];
  }
  for (int i = 0; i < NUMCOUNT; ++i) {
    const int own = numbers[static_cast<std::size_t>(i)];
    const std::string_view capability = numnames[i];
    // Without a terminal to ask, the library makes up a size the description does not give.
    if (own < 0 && (capability == "lines" || capability == "cols")) continue;
    EXPECT_EQ(own, std::max(-1, tigetnum(numnames[i]))) << numnames[i];
  }
  for (int i = 0; i < BOOLCOUNT; ++i) EXPECT_EQ(flags[static_cast<std::size_t>(i)], tigetflag(boolnames[i]) > 0) << boolnames[i];
  del_curterm(cur_term);  // the library's reading, which the next setupterm would leave behind
}

TEST(TerminfoReader, SystemDescriptionsReadAsTheLibraryReadsThem) {
  for (const char* name : {"xterm-256color", "xterm", "screen-256color", "tmux-256color", "linux", "vt100"}) {
    SCOPED_TRACE(name);
    expectSameAsLibrary(name);
  }
}

TEST(TerminfoReader, OwnDescriptionWithWideNumbersAndCancelledKeys) {
  const ScratchFolder folder("terminfo_reader");
  folder.writeText("hvtest.src",
               "hvtest|a description of the test's own,\n"
               "\tam, xenl, bce,\n"
               "\tcolors#16777216, cols#100, lines#40, pairs#65536,\n"
               "\tcup=\\E[%i%p1%d;%p2%dH, el=\\E[K, clear=\\E[H\\E[2J$<50>,\n"
               "\tkf1@, kf2@, use=xterm-256color,\n");
  if (folder.run("tic -o . hvtest.src").status != 0) {
    GTEST_SKIP() << "tic, which compiles the description, is not installed";
  }
  setenv("TERMINFO", folder.path().c_str(), 1);
  expectSameAsLibrary("hvtest");
  EXPECT_EQ(terminfo::number("colors"), 16777216);
  EXPECT_EQ(terminfo::text("kf1"), "");
  unsetenv("TERMINFO");
}

}  // namespace
