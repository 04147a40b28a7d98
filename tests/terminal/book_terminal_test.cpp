// hintview --book on the real terminal: the example book shown from another folder (its letters
// beyond ASCII as their glyphs, its picture, a walk to a hint), a book without pictures, books that
// are never shown (their faults on standard error, status 1, not a byte written to the terminal), and
// a picture that fails when it is shown; the example book's hint in steps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/screen_image.h"
#include "support/command_run.h"
#include "support/failure_report.h"
#include "support/pty_expectations.h"
#include "support/pty_terminal.h"
#include "support/screen_expectations.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuPrompt = "Please enter selection: ";
constexpr const char* kBrowserPrompt = "Your selection: ";
constexpr int kFailureFileNotFound = 53;

// The viewer on `book`, started in `folder`; `arguments` come before --book.
PtyOptions bookViewer(const fs::path& folder, const std::string& book, std::vector<std::string> arguments = {}) {
  PtyOptions options;
  options.program = HINTVIEW;
  options.arguments = std::move(arguments);
  options.arguments.insert(options.arguments.end(), {"--book", book});
  options.workingDirectory = folder.string();
  return options;
}

// The viewer on `book` with its standard error in `errors`: what reaches the terminal is only what the
// viewer draws there.
PtyOptions bookViewerWithErrorsIn(const fs::path& folder, const std::string& book, const fs::path& errors) {
  PtyOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", "exec \"$0\" --book \"$1\" 2>\"$2\"", HINTVIEW, book, errors.string()};
  options.workingDirectory = folder.string();
  return options;
}

void reachTitle(PtyTerminal& terminal, const std::string& title) {
  ASSERT_TRUE(terminal.waitForText("Quorvel Service for " + title)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForText("Coded by Korvasin/BQD")) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
}

void enter(PtyTerminal& terminal, const std::string& line, const std::string& shows) {
  terminal.send(line + "\r");
  ASSERT_TRUE(terminal.waitForText(shows)) << "after " << line << ":\n" << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
}

// The screen memory that the screen image in `file` shows.
ScreenMemory pictureIn(const fs::path& file) {
  const std::string text = ScratchFolder::contents(file);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const std::optional<ScreenImageHeader> header = parseScreenImageHeader(bytes);
  if (!header) throw std::runtime_error(file.string() + " is not a screen image");
  ScreenMemory memory{};
  placeScreenImageData(*header, std::span(bytes).subspan(kScreenImageHeaderBytes), memory);
  return memory;
}

TEST(BookOnTerminal, TheExampleBookShowsItsLettersItsPictureAndItsHints) {
  const ScratchFolder elsewhere;
  PtyTerminal terminal(bookViewer(elsewhere.path(), EXAMPLE_BOOK));
  reachTitle(terminal, "Saltmere: The Drowned Bell");

  // The picture, named relative to the book's folder, not the current one.
  const ScreenMemory picture = pictureIn(fs::path(EXAMPLE_BOOK).parent_path() / "saltmere.bsv");
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(25, 80) == cp437Glyph(picture[cellOffset(24, 79)]); }));
  ASSERT_TRUE(terminal.waitForInputWait());
  expectShowsScreen(terminal.screen(), picture);

  terminal.send(" ");
  ASSERT_TRUE(terminal.waitForText(kMenuPrompt)) << terminal.screenText();
  for (const char* chapter : {"The Harbour", "The Salt Caves", "The Lighthouse", "The Bell Below"}) {
    EXPECT_NE(terminal.screenText().find(chapter), std::string::npos) << chapter << "\n" << terminal.screenText();
  }

  enter(terminal, "2", "The caves are pitch dark.");
  for (int problem = 2; problem <= 4; ++problem) enter(terminal, "n", "Problem:");
  ASSERT_TRUE(terminal.waitForText("\"Å·S·Ñ\"")) << terminal.screenText();
  enter(terminal, "h", "Hint:");
  EXPECT_TRUE(terminal.waitForText("sailor's")) << terminal.screenText();

  enter(terminal, "c", kMenuPrompt);
  enter(terminal, "1", "The ferry won't leave the quay.");
  EXPECT_TRUE(terminal.waitForText("You are at the beginning of this category."));
  enter(terminal, "h", "Hint:");
  for (const char* word : {"Señora", "Ibáñez"}) EXPECT_TRUE(terminal.waitForText(word)) << terminal.screenText();
  enter(terminal, "n", "Where do I find the tarred line?");
  enter(terminal, "n", "£5");
  enter(terminal, "h", "Müller");
  EXPECT_TRUE(terminal.waitForText("café")) << terminal.screenText();
  enter(terminal, "n", "½");

  terminal.send("x\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  expectModesRestored(terminal);
}

TEST(BookOnTerminal, ABookWithoutPicturesGoesFromItsTitleToItsMenu) {
  const ScratchFolder folder;
  folder.writeText("plain.txt",
            "title: A Plain Book\nchapter: Only\nquestion: Is this all?\nhint: Yes.\nend\n");
  PtyTerminal terminal(bookViewer(folder.path(), "plain.txt", {"-u"}));
  reachTitle(terminal, "A Plain Book");
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitForText(kMenuPrompt)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait());
  enter(terminal, "1", kBrowserPrompt);
  EXPECT_TRUE(terminal.waitForText("Is this all?")) << terminal.screenText();
  EXPECT_TRUE(terminal.waitForText("We have no other problems for this category."));
  terminal.send("x\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
}

// Whatever keeps a book from being shown is said on standard error before the terminal is touched.
TEST(BookOnTerminal, ABookThatCannotBeShownWritesNothingToTheTerminal) {
  const ScratchFolder folder;
  folder.writeText("faults.txt",
            "title: T\nchapter: C\nquestion: caf\xC3\xA9 \xE2\x82\xAC?\nhint: h\nquestion: q\nend\n");
  folder.writeText("unpictured.txt", "title: T\npicture: gone.bsv\nchapter: C\nquestion: q\nhint: h\nend\n");
  std::string many = "title: T\nchapter: C\n";
  for (int i = 0; i < 52; ++i) many += "hint: h\n";
  folder.writeText("many.txt", many + "question: q\nhint: h\nend\n");
  std::string binary;
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 7919) % 256);
  folder.writeText("binary.txt", binary);
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
  fs::create_directories(folder.path() / "folder");

  const struct {
    const char* book;
    std::string errors;              // the whole of standard error, or its start when it has an end
    const char* endsWith = nullptr;  // the end of standard error
  } cases[] = {
      {"faults.txt",
       "faults.txt:3:16: character U+20AC is not in code page 437\n"
       "faults.txt:5:1: \"question:\" without a \"hint:\" after it\n"},
      {"unpictured.txt", "unpictured.txt:2:10: picture gone.bsv was not found\n"},
      {"many.txt", "many.txt:3:1: \"hint:\" without a \"question:\" before it\n", "many.txt: and 2 more faults\n"},
      {"binary.txt", "binary.txt:1:", " more faults\n"},
      {"fifo", "fifo is not a regular file (a folder, a FIFO or a device).\n"},
      {"folder", "folder is not a regular file (a folder, a FIFO or a device).\n"},
      {"absent.txt", "absent.txt was not found.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.book);
    const fs::path errors = folder.path() / "errors";
    PtyTerminal terminal(bookViewerWithErrorsIn(folder.path(), c.book, errors));
    EXPECT_TRUE(exitedWith(terminal.waitForExit(), 1));
    EXPECT_EQ(terminal.output(), "") << "the terminal was written to";
    expectModesRestored(terminal);
    const std::string written = ScratchFolder::contents(errors);
    if (c.endsWith == nullptr) {
      EXPECT_EQ(written, c.errors);
    } else {
      EXPECT_TRUE(written.starts_with(c.errors) && written.ends_with(c.endsWith)) << written.substr(0, 300);
    }
  }
}

// The picture passes the check when the viewer starts and is gone when its turn comes: the failure
// report, and standard error sends the reader to the check, which names the book's picture.
TEST(BookOnTerminal, APictureThatFailsWhenShownEndsWithTheReportAndPointsToTheCheck) {
  const ScratchFolder folder;
  fs::create_directories(folder.path() / "book");
  fs::copy_file(fs::path(EXAMPLE_BOOK).parent_path() / "saltmere.bsv", folder.path() / "book" / "first.bsv");
  fs::copy_file(fs::path(EXAMPLE_BOOK).parent_path() / "saltmere.bsv", folder.path() / "book" / "second.bsv");
  folder.writeText("book/pictured.txt",
            "title: Pictured\npicture: first.bsv\npicture: second.bsv\nchapter: C\nquestion: q\nhint: h\nend\n");
  PtyTerminal terminal(bookViewer(folder.path(), "book/pictured.txt"));
  reachTitle(terminal, "Pictured");
  ASSERT_TRUE(terminal.sendForNextScreen(" ")) << "the first picture";
  fs::remove(folder.path() / "book" / "second.bsv");
  terminal.send(" ");

  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  EXPECT_EQ(reportedFailureIn(terminal.screenText()), kFailureFileNotFound) << terminal.screenText();
  const std::string sentence = "hintview: the picture book/second.bsv was not found in " +
                               fs::canonical(folder.path()).string() +
                               "; the book book/pictured.txt names it: check the book and its pictures with "
                               "'hintview --check book/pictured.txt'.\r\n";
  EXPECT_TRUE(terminal.output().ends_with(sentence)) << terminal.output().substr(terminal.output().size() - 400);
  expectModesRestored(terminal);
}

TEST(BookOnTerminal, TheBookOptionTakesOneFile) {
  const ScratchFolder folder;
  folder.writeText("book.txt", "title: T\nchapter: C\nquestion: q\nhint: h\nend\n");
  for (const char* arguments : {"--book", "--book book.txt --book book.txt"}) {
    SCOPED_TRACE(arguments);
    const CommandOutcome run = folder.run(shellQuoted(HINTVIEW) + " " + arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "hintview: --book takes one book file; try 'hintview --help'\n");
  }
  const CommandOutcome noTerminal = folder.run(shellQuoted(HINTVIEW) + " --book book.txt");
  EXPECT_EQ(noTerminal.status, 1);
  EXPECT_EQ(noTerminal.err, "hintview: standard input and output must be a terminal.\n");
}

}  // namespace

// The example book's hint in steps on the terminal, as on the page (the same core): each h the next
// step under its heading, in the heading's colour, the count kept across n, p and the menu.
TEST(BookOnTerminal, AHintInStepsComesAStepAPressKeptAcrossTheChapterAndTheMenu) {
  const ScratchFolder elsewhere;
  PtyTerminal terminal(bookViewer(elsewhere.path(), EXAMPLE_BOOK));
  reachTitle(terminal, "Saltmere: The Drowned Bell");
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitForInputWait());
  enter(terminal, " ", kMenuPrompt);
  enter(terminal, "2", "The caves are pitch dark.");

  const auto row = [&](int number) {
    std::string text = terminal.rowText(number);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  // h, and the rows below its prompt: a blank, the heading, the step's one row.
  const auto expectStep = [&](const std::string& heading, const std::string& step) {
    enter(terminal, "h", heading);
    int prompt = terminal.cursor().first - 1;
    while (prompt >= 1 && row(prompt) != std::string(kBrowserPrompt) + "h") --prompt;
    ASSERT_GE(prompt, 1) << terminal.screenText();
    EXPECT_EQ(row(prompt + 1), "");
    EXPECT_EQ(row(prompt + 2), heading) << terminal.screenText();
    EXPECT_EQ(terminal.pcForeground(prompt + 2, 1), 14);
    EXPECT_EQ(row(prompt + 3), step) << terminal.screenText();
    EXPECT_EQ(terminal.pcForeground(prompt + 3, 1), 10);
  };
  const std::string last = "Scrape some moss into the empty jar from the ferry and pour sea water over it.";
  expectStep("Hint 1 of 3:", "A lamp would blow out in the draught. What in the caves gives light of its own?");
  expectStep("Hint 2 of 3:", "The glowing moss on the cave mouth gives light while it is kept wet.");
  enter(terminal, "n", "The tide comes in and drowns me in the second cave.");
  enter(terminal, "p", "You are at the beginning of this category.");
  expectStep("Hint 3 of 3:", last);
  enter(terminal, "c", kMenuPrompt);
  enter(terminal, "2", "The caves are pitch dark.");
  expectStep("Hint 3 of 3:", last);

  terminal.send("x\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  expectModesRestored(terminal);
}
