// The viewer as a new user first meets it, in a pseudo-terminal read back through libvterm: a window
// one row short of the screen, the shell prompt after each way out, a locale without UTF-8, a terminal
// with 24-bit colour, a terminal type that is of no use, and few file descriptors.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/pc_palette.h"
#include "support/pty_expectations.h"
#include "support/pty_terminal.h"

namespace {

constexpr const char* kTitleReady = "Quorvel Service for";
constexpr const char* kMenuPrompt = "Please enter selection: ";
constexpr const char* kNoticeAt80x24 = "this one is 80x24.";

PtyOptions viewer(int rows = 25, std::vector<std::pair<std::string, std::string>> environment = {}) {
  PtyOptions options;
  options.program = HINTVIEW;
  options.workingDirectory = HINTVIEW_PICTURES;
  options.rows = rows;
  options.environment = std::move(environment);
  return options;
}

// The bytes the process has read so far (/proc/<pid>/io): keys show there once they are taken in.
long long bytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}


// The title screen answered: the first picture, its double frame in the top-left corner.
void reachFirstPicture(PtyTerminal& terminal, char32_t corner = U'╔') {
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 1) == corner; })) << terminal.screenText();
}

void reachMenu(PtyTerminal& terminal) {
  reachFirstPicture(terminal);
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 1) != U'╔'; }));
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitForText(kMenuPrompt)) << terminal.screenText();
}

// Rows joined without line ends: a sentence wrapped by the terminal reads whole.
std::string joinedRows(const PtyTerminal& terminal) {
  std::string out;
  for (int row = 1; row <= terminal.rows(); ++row) out += terminal.rowText(row);
  return out;
}

TEST(FirstContact, KeysTypedAtTheNoticeAreNotActedOn) {
  const struct {
    const char* name;
    bool atMenu;
    const char* keys;
    const char* shownAfter;  // once the window is large enough
  } cases[] = {
      {"a key on the title screen", false, " ", kTitleReady},
      {"x and Enter at the menu", true, "x\r", kMenuPrompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(viewer(c.atMenu ? 25 : 24));
    if (c.atMenu) {
      reachMenu(terminal);
      terminal.resize(24, 80);
    }
    ASSERT_TRUE(terminal.waitForText(kNoticeAt80x24)) << terminal.screenText();
    EXPECT_NE(joinedRows(terminal).find("enlarge the window. Ctrl+C quits."), std::string::npos);

    // The keys, then two changes of size that the notice follows: once it shows the second, the
    // program has long read the keys (which the count of bytes it read confirms).
    const long long readBefore = bytesRead(terminal.pid());
    terminal.send(c.keys);
    terminal.resize(24, 40);
    ASSERT_TRUE(terminal.waitForText("this one is 40x24.")) << terminal.screenText();
    terminal.resize(24, 80);
    ASSERT_TRUE(terminal.waitForText(kNoticeAt80x24)) << terminal.screenText();
    ASSERT_TRUE(terminal.waitUntil([&] {
      return bytesRead(terminal.pid()) >= readBefore + static_cast<long long>(std::string(c.keys).size());
    }));

    terminal.resize(25, 80);
    ASSERT_TRUE(terminal.waitForText(c.shownAfter)) << terminal.screenText();
    EXPECT_FALSE(terminal.exited());

    // Keys count again on the screen in view.
    if (c.atMenu) {
      EXPECT_EQ(terminal.cursor(), std::make_pair(16, 25)) << "nothing typed at the prompt";
      terminal.send(c.keys);
      EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
    } else {
      terminal.send(c.keys);
      EXPECT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 1) == U'╔'; })) << terminal.screenText();
    }
  }
}

TEST(FirstContact, BreakKeyAtTheNoticeEndsTheProgram) {
  PtyTerminal terminal(viewer(24));
  ASSERT_TRUE(terminal.waitForText(kNoticeAt80x24)) << terminal.screenText();
  terminal.send("\x03");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  expectModesRestored(terminal);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_NE(terminal.rowText(1).find("80x25"), std::string::npos) << "the notice stays";
  EXPECT_EQ(terminal.cursor(), std::make_pair(3, 1)) << "the prompt comes below the notice's two lines";
}

// The first picture fills every row, its last one with its caption: the prompt needs the terminal
// to scroll one line, so that the caption stands on row 24 and the prompt on row 25.
TEST(FirstContact, PromptComesBelowAPictureOnEveryWayOut) {
  const struct {
    const char* name;
    const char* keys;
    int signal;
  } cases[] = {
      {"the break key", "\x03", 0},
      {"SIGTERM", "", SIGTERM},
      {"SIGHUP", "", SIGHUP},
      // An abort: the sanitizers take SIGSEGV for their own report, and leave SIGABRT to the program.
      {"a crash", "", SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(viewer());
    reachFirstPicture(terminal);
    ASSERT_TRUE(terminal.waitForInputWait());
    const std::string caption = terminal.rowText(25);
    const std::string secondRow = terminal.rowText(2);
    ASSERT_NE(caption.find("press any key"), std::string::npos) << terminal.screenText();
    terminal.send(c.keys);
    if (c.signal != 0) terminal.signal(c.signal);
    const std::optional<int> status = terminal.waitForExit();
    EXPECT_TRUE(c.signal == 0 ? exitedWith(status, 0) : killedBy(status, c.signal)) << (status ? *status : -1);
    EXPECT_EQ(terminal.rowText(24), caption);
    EXPECT_EQ(terminal.rowText(1), secondRow);
    EXPECT_EQ(terminal.cursor(), std::make_pair(25, 1));
    EXPECT_TRUE(terminal.cursorVisible());
    expectModesRestored(terminal);
  }
}

TEST(FirstContact, PromptComesOnRow24AfterTheExitScreen) {
  PtyTerminal terminal(viewer());
  reachMenu(terminal);
  terminal.send("x\r");
  ASSERT_TRUE(exitedWith(terminal.waitForExit(), 0));
  EXPECT_NE(terminal.rowText(1).find("so long"), std::string::npos) << "nothing scrolled away";
  EXPECT_EQ(terminal.cursor(), std::make_pair(24, 1));
}

TEST(FirstContact, WithoutUtf8ThePicturesFrameIsDrawnWithLines) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
  } cases[] = {
      {"LC_ALL=C", {{"LC_ALL", "C"}}},
      {"LANG=C", {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C"}}},
      {"no locale set", {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(viewer(25, c.environment));
    reachFirstPicture(terminal, U'┌');  // the double line as the single one
    ASSERT_TRUE(terminal.waitForInputWait());
    EXPECT_EQ(terminal.cell(1, 2), U'─');
    EXPECT_EQ(terminal.cell(2, 1), U'│');
    EXPECT_EQ(terminal.cell(24, 80), U'┘');
    EXPECT_EQ(terminal.rowText(1).find_first_of("+=|"), std::string::npos) << terminal.rowText(1);
    EXPECT_TRUE(std::none_of(terminal.output().begin(), terminal.output().end(),
                             [](char b) { return (b & 0x80) != 0; }))
        << "no UTF-8 reaches a terminal whose locale lacks it";
  }
}

// The game's picture, with its brown, drawn with the terminal's sixteen colours and in a terminal that
// announces 24-bit colour (in either spelling), where every cell takes the PC palette's colour of the
// first.
TEST(FirstContact, TrueColourShowsThePcPaletteExactly) {
  const auto secondPicture = [](PtyTerminal& terminal) {
    reachFirstPicture(terminal);
    terminal.send(" ");
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 1) != U'╔'; }));
    ASSERT_TRUE(terminal.waitForInputWait());
  };
  PtyTerminal indexed(viewer());
  secondPicture(indexed);
  const auto rgbOf = [](const PcColour& colour) {
    TerminalColour rgb;
    rgb.kind = TerminalColour::Kind::kRgb;
    rgb.red = colour.red, rgb.green = colour.green, rgb.blue = colour.blue;
    return rgb;
  };
  for (const char* announced : {"truecolor", "24bit"}) {
    SCOPED_TRACE(std::string("COLORTERM=") + announced);
    PtyTerminal exact(viewer(25, {{"COLORTERM", announced}}));
    secondPicture(exact);
    ASSERT_EQ(exact.screenText(), indexed.screenText());
    int brownCells = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        const std::optional<int> background = indexed.pcBackground(row, column);
        ASSERT_TRUE(background.has_value());
        ASSERT_EQ(exact.background(row, column), rgbOf(kPcPalette[static_cast<std::size_t>(*background)]));
        if (indexed.cell(row, column) == U' ') continue;
        const std::optional<int> foreground = indexed.pcForeground(row, column);
        ASSERT_TRUE(foreground.has_value());
        ASSERT_EQ(exact.foreground(row, column), rgbOf(kPcPalette[static_cast<std::size_t>(*foreground)]));
        if (*foreground == 6) ++brownCells;
      }
    }
    EXPECT_GT(brownCells, 0);
    EXPECT_EQ(exact.foreground(6, 8), rgbOf({0xAA, 0x55, 0x00})) << "brown, not the theme's dark yellow";
  }
}

TEST(FirstContact, UnusableTerminalTypeSaysWhatToTry) {
  constexpr const char* kTryMore =
      "Try TERM=xterm-256color, or install more terminal descriptions (on Debian, the package ncurses-term).";
  const std::string longType = "long-" + std::string(100'000 - 5, 'x');
  const struct {
    const char* name;
    std::string term;
    std::string sentence;
    const char* advice;
  } cases[] = {
      {"unknown", "no-such-terminal", "the terminal type \"no-such-terminal\" is not known to terminfo.", kTryMore},
      {"no cursor addressing", "dumb", "the terminal type \"dumb\" cannot place the cursor.", "Try TERM=xterm-256color."},
      // Shown raw, the type would turn the sentence red and ring the bell.
      {"controls in the type", "x\033[31mred\a", "the terminal type \"x\\x1B[31mred\\x07\" is not known to terminfo.",
       kTryMore},
      // Quoted whole, the type would fill the terminal's scrollback.
      {"a type of 100,000 characters", longType,
       "the terminal type \"long-" + std::string(59, 'x') +
           "...\" (cut short: TERM is 100000 bytes long) is not known to terminfo.",
       kTryMore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(viewer(25, {{"TERM", c.term}}));
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 1));
    const std::string text = joinedRows(terminal);
    EXPECT_NE(text.find(c.sentence), std::string::npos) << text;
    EXPECT_NE(text.find(c.advice), std::string::npos) << text;
    EXPECT_EQ(terminal.bells(), 0);
    EXPECT_EQ(terminal.output().find("\033[31m"), std::string::npos);
    EXPECT_LT(terminal.output().size(), 400u) << "one sentence";
    expectModesRestored(terminal);
  }
}

// The limit of open files (ulimit -n) that leaves the program `spare` descriptors beside standard
// input, output and error and those it inherits from this process (the test's runner may pass some on).
int limitLeaving(int spare) {
  std::set<int> inherited;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    const int flags = fcntl(fd, F_GETFD);
    if (fd > 2 && flags >= 0 && (flags & FD_CLOEXEC) == 0) inherited.insert(fd);
  }
  int fd = 3;
  for (int left = spare; left > 0; ++fd) {
    if (!inherited.contains(fd)) --left;
  }
  return fd;
}

// Short of file descriptors, though not of the one that the terminal's description and each picture
// take in turn: the viewer runs the same whatever the limit, from the one where it has no descriptor
// to spare for the pipe that wakes its waits up.
TEST(FirstContact, RunsWithFewFileDescriptorsWhateverTheirNumber) {
  if (!HINTVIEW_LINKED_STATICALLY) {
    GTEST_SKIP() << "the program is linked with shared libraries (the sanitizers' build): with few file "
                    "descriptors, the loader could fail to open them";
  }
  for (const int spare : {1, 2, 3, 5}) {
    SCOPED_TRACE(std::to_string(spare) + " descriptors to spare");
    PtyOptions options = viewer();
    options.arguments = {"-c", "ulimit -n " + std::to_string(limitLeaving(spare)) + " && exec \"$0\"", HINTVIEW};
    options.program = "/bin/sh";
    PtyTerminal terminal(options);
    reachMenu(terminal);
    terminal.send("X\r");
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
    EXPECT_EQ(terminal.screenText().find("Erreur"), std::string::npos) << terminal.screenText();
    EXPECT_EQ(joinedRows(terminal).find("hintview:"), std::string::npos) << joinedRows(terminal);
    expectModesRestored(terminal);
  }
}

// With no file descriptor to spare the terminal's description cannot be opened, though terminfo
// knows the type: the sentence must say so, not send the user off to look for another type.
TEST(FirstContact, NoFileLeftToOpenIsToldAsTheCause) {
  if (!HINTVIEW_LINKED_STATICALLY) {
    GTEST_SKIP() << "the program is linked with shared libraries (the sanitizers' build): with no file "
                    "descriptor to spare, the loader could not open them";
  }
  PtyOptions options = viewer();
  options.arguments = {"-c", "ulimit -n 3 && exec \"$0\"", HINTVIEW};
  options.program = "/bin/sh";
  PtyTerminal terminal(options);
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 1));
  const std::string text = joinedRows(terminal);
  EXPECT_NE(text.find("hintview: the description of the terminal type \"xterm-256color\" could not be read "
                      "(Too many open files)."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("not known"), std::string::npos) << text;
  EXPECT_EQ(text.find("Try TERM="), std::string::npos) << text;
  expectModesRestored(terminal);
}

}  // namespace
