/*
 * Runs the problem browser through whole sessions of typed lines and checks the screen, the viewer
 * state and the way each session stops. The browse helper opens the test book, prints a marker,
 * queues the lines, sets the category and starts the browser. The tests then find the output of
 * the last command by searching for the marker or for the echoed prompt. A session stops waiting
 * for a key when its lines are used up, returns when the category is left or cannot be browsed,
 * and ends the program on exit or failure.
 */
#include "viewer/problem_browser.h"

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "screen/text_screen.h"
#include "viewer/banner_art.h"
#include "viewer/viewer_state.h"
#include "viewer_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Categories are numbered from 1 and held as float, the type in which the menu stores a typed
// number. Alpha has three problems and Beta has one, so between them they give every position a
// problem can have.
constexpr float kAlpha = 1;
constexpr float kBeta = 2;

class ProblemBrowserTest : public ViewerTest {
 protected:
  // Browses `category` with the typed lines, after a marker line that tells the browser's first
  // output from what was on screen before.
  Stop browse(float category, const std::vector<std::string>& lines) {
    // All input is in place before the run, since the session goes on until the browser returns,
    // ends the program or wants a key that is not there.
    openBook(kTestBook);
    printText("start");
    endLine();
    for (const std::string& line : lines) keys.typeLine(line);
    // The browser takes no argument; it finds its category in the viewer state.
    viewerState().currentCategory = category;
    return run([] { browseCategory(); });
  }
  // The prompt row as it looks once the line has been typed, used as the landmark below which the
  // answer to that line begins.
  static std::string echo(const std::string& typed) { return "Your selection: " + typed; }
};

// One expected display: the typed lines that lead to it, then its text and its colours, which
// match row by row.
struct Display {
  std::string position;
  float category;
  std::vector<std::string> lines;
  Rows text;
  Rows colours;
};

TEST_F(ProblemBrowserTest, ShowsEachProblemWithItsPositionAndOptions) {
  // Headings and the prompt are E, question text A and the notes on position 9. In an option the
  // command letter is E and the rest A, including the blanks that pad the first column to 21
  // cells, as in "Hint display" with its 12 letters and 9 blanks.
  const Display cases[] = {
      {"first of three", kAlpha, {},
       {"Problem:",
        "Where is the key?",
        "",
        "You are at the beginning of this category.",
        "",
        "Hint display         Next problem",
        "Category selection   Xit",
        "",
        "Your selection:"},
       {"EEEEEEEE",
        "AAAAAAAAAAAAAAAAA",
        "",
        "999999999999999999999999999999999999999999",
        "",
        "EAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAA",
        "EAAAAAAAAAAAAAAAAAAAAEAA",
        "",
        "EEEEEEEEEEEEEEEE"}},
      {"between first and last", kAlpha, {"N"},
       {"Problem:",
        "How do I open the gate?",
        "It will not move.",
        "",
        "Hint display",
        "Next problem         Previous problem",
        "Category selection   Xit",
        "",
        "Your selection:"},
       {"EEEEEEEE",
        "AAAAAAAAAAAAAAAAAAAAAAA",
        "AAAAAAAAAAAAAAAAA",
        "",
        "EAAAAAAAAAAAAAAAAAAAA",
        "EAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAA",
        "EAAAAAAAAAAAAAAAAAAAAEAA",
        "",
        "EEEEEEEEEEEEEEEE"}},
      {"last of three", kAlpha, {"N", "N"},
       {"Problem:",
        "Who guards the bridge?",
        "",
        "We have no other problems for this category.",
        "",
        "Hint display         Previous problem",
        "Category selection   Xit",
        "",
        "Your selection:"},
       {"EEEEEEEE",
        "AAAAAAAAAAAAAAAAAAAAAA",
        "",
        "99999999999999999999999999999999999999999999",
        "",
        "EAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAA",
        "EAAAAAAAAAAAAAAAAAAAAEAA",
        "",
        "EEEEEEEEEEEEEEEE"}},
      {"the only one", kBeta, {},
       {"Problem:",
        "What now?",
        "",
        "You are at the beginning of this category.",
        "",
        "We have no other problems for this category.",
        "",
        "Hint display",
        "Category selection   Xit",
        "",
        "Your selection:"},
       {"EEEEEEEE",
        "AAAAAAAAA",
        "",
        "999999999999999999999999999999999999999999",
        "",
        "99999999999999999999999999999999999999999999",
        "",
        "EAAAAAAAAAAAAAAAAAAAA",
        "EAAAAAAAAAAAAAAAAAAAAEAA",
        "",
        "EEEEEEEEEEEEEEEE"}},
  };
  for (const Display& c : cases) {
    SCOPED_TRACE(c.position);
    restart();
    EXPECT_EQ(browse(c.category, c.lines), Stop::WaitingForKey);
    // Without typed lines the display follows the marker; otherwise it follows the echo of the
    // last command, which leaves out the displays passed on the way.
    const std::string above = c.lines.empty() ? "start" : echo(c.lines.back());
    EXPECT_EQ(rowsBelowLast(above), c.text);
    // Blank cells take the colour in force when they were cleared or scrolled in; the text's cells are
    // what the display fixes, the blanks after "Hint display" among them.
    Rows colours = coloursBelowLast(above);
    // The loop below indexes the expected rows by the actual row count, so a difference in size
    // has to stop the test here.
    ASSERT_EQ(colours.size(), c.colours.size());
    // Cutting each row to its expected length drops the colours of trailing blanks; a row expected
    // empty is thereby not compared at all.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i].resize(c.colours[i].size());
    EXPECT_EQ(colours, c.colours);
  }
}

TEST_F(ProblemBrowserTest, AcceptedCommandsShowTheirProblemDirectlyBelowThePrompt) {
  // A problem display starts with its heading right below the prompt, whereas a hint starts with a
  // blank row. Asking for a hint leaves the problem number as it was.
  const struct {
    std::vector<std::string> lines;
    Rows firstRowsBelow;
    int currentProblem;
  } cases[] = {
      {{"N"}, {"Problem:", "How do I open the gate?"}, 2},
      {{"n"}, {"Problem:", "How do I open the gate?"}, 2},
      {{"N", "N"}, {"Problem:", "Who guards the bridge?"}, 3},
      {{"N", "P"}, {"Problem:", "Where is the key?"}, 1},
      {{"N", "N", "p"}, {"Problem:", "How do I open the gate?"}, 2},
      {{"H"}, {"", "Hint:"}, 1},
      {{"h"}, {"", "Hint:"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("lines " + ::testing::PrintToString(c.lines));
    restart();
    EXPECT_EQ(browse(kAlpha, c.lines), Stop::WaitingForKey);
    // With lines such as N, N the same echo stands on the screen twice; searching for the last one
    // skips the display in between.
    Rows below = rowsBelowLast(echo(c.lines.back()));
    below.resize(2);
    EXPECT_EQ(below, c.firstRowsBelow);
    EXPECT_EQ(viewerState().currentProblem, c.currentProblem);
  }
}

TEST_F(ProblemBrowserTest, RefusedLinesBringOnlyABlankLineAndThePromptAgain) {
  // A letter is refused where it leads nowhere: P on the first problem, N on the last, and both in
  // Beta with its single problem. Otherwise the line must be exactly one command letter, so a
  // blank before or after it, a doubled letter or an empty line is refused too.
  const struct {
    float category;
    std::vector<std::string> lines;  // the last one is refused
    int currentProblem;
  } cases[] = {
      {kAlpha, {"P"}, 1},       {kAlpha, {"N", "N", "N"}, 3}, {kAlpha, {"N", "N", "n"}, 3},
      {kAlpha, {"p"}, 1},       {kBeta, {"N"}, 1},            {kBeta, {"P"}, 1},
      {kAlpha, {" N"}, 1},      {kAlpha, {"N "}, 1},          {kAlpha, {"NN"}, 1},
      {kAlpha, {""}, 1},        {kAlpha, {"Q"}, 1},           {kAlpha, {"HELP"}, 1},
      {kAlpha, {"1"}, 1},       {kAlpha, {"N", "x "}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("lines " + ::testing::PrintToString(c.lines));
    restart();
    EXPECT_EQ(browse(c.category, c.lines), Stop::WaitingForKey);
    // The cursor stays on the new prompt, so the blank row and the refused line are the two rows
    // above it.
    const int cursor = textScreen().cursorRow;
    std::string typedRow = echo(c.lines.back());
    // Rows are compared without trailing blanks, so those of "N " or of an empty answer are cut
    // off here as well. The prompt text itself guarantees that a non-blank character is found.
    typedRow.erase(typedRow.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows(cursor - 2, cursor), (Rows{typedRow, "", "Your selection:"}));
    EXPECT_EQ(viewerState().currentProblem, c.currentProblem);
    EXPECT_FALSE(viewerState().leaveCategory);
  }
}

TEST_F(ProblemBrowserTest, ShowsTheHintThenTheSameProblemAgain) {
  // Two blank rows separate the hint from the problem, which is then shown in full with its
  // options.
  const Rows hintThenProblem = {
      "", "Hint:", "Under the mat.", "Look twice.", "", "",
      "Problem:", "Where is the key?", "", "You are at the beginning of this category.", "",
      "Hint display         Next problem", "Category selection   Xit", "", "Your selection:"};
  const Rows hintColours = {"", "EEEEE", "AAAAAAAAAAAAAA", "AAAAAAAAAAA", "", "", "EEEEEEEE"};

  EXPECT_EQ(browse(kAlpha, {"H"}), Stop::WaitingForKey);
  EXPECT_EQ(rowsBelowLast(echo("H")), hintThenProblem);
  Rows colours = coloursBelowLast(echo("H"));
  // Just the hint and the heading after it are compared; the colours of the problem display have
  // their own test.
  colours.resize(hintColours.size());
  EXPECT_EQ(colours, hintColours);

  // The second hint comes from the same place: the display before it has put the book back.
  SetUp();
  EXPECT_EQ(browse(kAlpha, {"H", "H"}), Stop::WaitingForKey);
  // The last echo belongs to the second H, so this compares the second hint and the problem after
  // it.
  EXPECT_EQ(rowsBelowLast(echo("H")), hintThenProblem);
}

TEST_F(ProblemBrowserTest, AHintWithoutTextShowsItsHeadingAndTwoBlankLines) {
  // Two steps of N reach the third problem, the one whose hint is empty.
  EXPECT_EQ(browse(kAlpha, {"N", "N", "H"}), Stop::WaitingForKey);
  Rows below = rowsBelowLast(echo("H"));
  below.resize(6);
  EXPECT_EQ(below, (Rows{"", "Hint:", "", "", "Problem:", "Who guards the bridge?"}));
}

TEST_F(ProblemBrowserTest, CategorySelectionReturnsAtOnce) {
  for (std::string c : {"C", "c"}) {
    SCOPED_TRACE(c);
    restart();
    // The N before it shows that leaving works from a later problem as well as from the first.
    EXPECT_EQ(browse(kAlpha, {"N", c}), Stop::Returned);
    EXPECT_EQ(rowsBelowLast(echo(c)), Rows{""});  // nothing after the typed line's end
    EXPECT_EQ(textScreen().cursorColumn, 1);
    EXPECT_TRUE(viewerState().leaveCategory);
  }
}

TEST_F(ProblemBrowserTest, ExitShowsTheExitScreenAndEndsTheProgram) {
  for (std::string x : {"X", "x"}) {
    SCOPED_TRACE(x);
    restart();
    // The extra line is queued to prove that nothing is read after the exit command.
    EXPECT_EQ(browse(kAlpha, {"N", x, "never read"}), Stop::ProgramEnded);
    EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
    // The 10 characters of "never read" and the key that ends the line are all still waiting.
    EXPECT_EQ(keys.keysWaiting(), 11u);
  }
}

TEST_F(ProblemBrowserTest, AFractionPicksTheNearestCategoryHalvesToEven) {
  // 1.5 and 2.5 both lie halfway and both go to the even 2, which is Beta; 1.4 and 0.6 go to 1,
  // which is Alpha.
  const struct {
    float category;
    std::string question;
  } cases[] = {{1.4f, "Where is the key?"}, {1.5f, "What now?"}, {2.5f, "What now?"}, {0.6f, "Where is the key?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    restart();
    EXPECT_EQ(browse(c.category, {}), Stop::WaitingForKey);
    // Row 1 holds the marker, so the browser's output starts in row 2.
    EXPECT_EQ(rows(2, 3), (Rows{"Problem:", c.question}));
  }
}

TEST_F(ProblemBrowserTest, AValueThatNamesNoBrowsableCategoryReturnsWithoutOutput) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // 0.5 goes to the even 0 and 3.4 to 3, so neither names a category with problems. The values 4,
  // 50 and 51 lie past the book's three categories. 1e30 and the infinities are outside the range
  // of int, where a plain conversion would be undefined.
  const float cases[] = {0, 0.5f, -1, -2, 3 /* Gamma, no problems */, 3.4f, 4, 50, 51, 1e30f, kInfinity, -kInfinity};
  for (float category : cases) {
    SCOPED_TRACE(category);
    restart();
    EXPECT_EQ(browse(category, {}), Stop::Returned);
    EXPECT_EQ(rowsBelowLast("start"), Rows{""});
    // The cursor is still where the marker's line end left it.
    EXPECT_EQ(textScreen().cursorRow, 2);
    // Leaving is flagged here just as after the C command, so a caller sees the same state in both
    // cases.
    EXPECT_TRUE(viewerState().leaveCategory);
  }
}

// Neither reading loop looks for the book's end: the end item is shown like any line, and the read
// after it is the out-of-items failure.
TEST_F(ProblemBrowserTest, AMarkerMissingBeforeTheBooksEndShowsTheEndItemThenFails) {
  // "Alpha" counts two problems, but the second has no "*" and the first's hint no "/" before the end.
  static const std::vector<HintItem> kQuestionRunsOut = {"T", "-Alpha", "Q1", "*", "H1", "*", "/", "Q2", "$$$"};
  static const std::vector<HintItem> kHintRunsOut = {"T", "-Alpha", "Q1", "*", "H1", "$$$"};
  // N moves to the problem whose question has no end marker, and H opens the hint that lacks one.
  // In both, "$$$" comes out in the A colour of ordinary book text.
  const struct {
    std::string situation;
    std::span<const HintItem> book;
    std::string typed;
    Rows firstRowsBelow;
    Rows firstColoursBelow;
  } cases[] = {
      {"question lines", kQuestionRunsOut, "N", {"Problem:", "Q2", "$$$"}, {"EEEEEEEE", "AA", "AAA"}},
      {"hint text", kHintRunsOut, "H", {"", "Hint:", "H1", "$$$"}, {"", "EEEEE", "AA", "AAA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    restart();
    openBook(c.book);
    keys.typeLine(c.typed);
    viewerState().currentCategory = kAlpha;
    EXPECT_EQ(run([] { browseCategory(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), 4);
    Rows below = rowsBelowLast(echo(c.typed));
    // The comparison stops at the end item and leaves out whatever the failure prints after it.
    below.resize(c.firstRowsBelow.size());
    EXPECT_EQ(below, c.firstRowsBelow);
    Rows colours = coloursBelowLast(echo(c.typed));
    colours.resize(c.firstColoursBelow.size());
    EXPECT_EQ(colours, c.firstColoursBelow);
  }
}

}  // namespace
