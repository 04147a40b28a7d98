// The program's command line as a user meets it: what each argument prints, on which stream, and the
// exit status. Arguments that do not make the program leave let it go on to the terminal; without one
// (no pseudo-terminal here) its one sentence about that shows the arguments were taken. -u is then seen
// on a pseudo-terminal: the full glyphs whatever the locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/pty_terminal.h"

namespace {

const std::string kProgram = shellQuoted(HINTVIEW);
constexpr const char* kNoTerminal = "hintview: standard input and output must be a terminal.\n";

TEST(CommandLine, HelpAndItsShortFormPrintTheUsageAndLeave) {
  const ScratchFolder folder;
  const CommandOutcome help = folder.run(kProgram + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: hintview [-u]\n")) << help.out;
  for (const char* told : {"Embers over Velmard", "80 columns and 25 rows", "-u ", "--version", "Enter",
                           "Ctrl+C", "Esc clears the line", "brisel.bsv", "velmard.bsv", "current directory"}) {
    EXPECT_NE(help.out.find(told), std::string::npos) << told;
  }
  for (const char* arguments : {"-h", "-u --help", "--help -x"}) {
    SCOPED_TRACE(arguments);
    const CommandOutcome same = folder.run(kProgram + " " + arguments);
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, help.out);
    EXPECT_EQ(same.err, "");
  }
}

TEST(CommandLine, VersionPrintsTheProjectsVersionAndLeaves) {
  const ScratchFolder folder;
  const CommandOutcome version = folder.run(kProgram + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "hintview " HINTVIEW_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsNamedInOneLineOnStderrAndExitsTwo) {
  const ScratchFolder folder;
  const struct {
    std::string arguments;  // as the shell is given them
    std::string line;       // the line on standard error
  } cases[] = {{"-x", "hintview: unknown option '-x'; try 'hintview --help'\n"},
               {"--helpme", "hintview: unknown option '--helpme'; try 'hintview --help'\n"},
               {"-uh", "hintview: unknown option '-uh'; try 'hintview --help'\n"},
               {"--version=2", "hintview: unknown option '--version=2'; try 'hintview --help'\n"},
               {"-u -q --help", "hintview: unknown option '-q'; try 'hintview --help'\n"},
               {"-", "hintview: unknown option '-'; try 'hintview --help'\n"},
               {"brisel.bsv", "hintview: unexpected argument 'brisel.bsv'; try 'hintview --help'\n"},
               {"''", "hintview: unexpected argument ''; try 'hintview --help'\n"},
               {"'two words'", "hintview: unexpected argument 'two words'; try 'hintview --help'\n"},
               {"\"$(printf '%s\\033[31m' -)\"", "hintview: unknown option '-\\x1B[31m'; try 'hintview --help'\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CommandOutcome refused = folder.run(kProgram + " " + c.arguments);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, c.line);
  }
}

TEST(CommandLine, WithoutALeavingOptionTheProgramGoesOnToTheTerminal) {
  const ScratchFolder folder;
  for (const char* arguments : {"", " -u", " -u -u"}) {
    SCOPED_TRACE(arguments);
    const CommandOutcome started = folder.run(kProgram + arguments);
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.out, "");
    EXPECT_EQ(started.err, kNoTerminal);
  }
}

// The first picture's top row, as brisel.pic draws it.
constexpr const char* kPictureTopRow =
    "╔════════════════════════════════════╡ Vum ╞═══════════════════════════════════╗";

TEST(CommandLine, UDrawsTheFullGlyphsWhateverTheLocale) {
  const struct {
    const char* locale;
    std::vector<std::string> arguments;
    bool fullGlyphs;
  } cases[] = {{"C", {}, false}, {"C", {"-u"}, true}, {"C.UTF-8", {}, true}, {"C.UTF-8", {"-u"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.arguments.empty() ? "" : " -u"));
    PtyOptions options;
    options.program = HINTVIEW;
    options.arguments = c.arguments;
    options.workingDirectory = HINTVIEW_PICTURES;
    options.environment = {{"LC_ALL", c.locale}};
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.waitForText("Quorvel Service for")) << terminal.screenText();
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.send(" ");  // past the title screen, to the first picture
    ASSERT_TRUE(terminal.waitForText(1, "Vum")) << terminal.screenText();
    if (c.fullGlyphs) {
      EXPECT_EQ(terminal.rowText(1), kPictureTopRow);
    } else {
      EXPECT_NE(terminal.cell(1, 1), U'╔') << terminal.rowText(1);
    }
  }
}

}  // namespace
