/*
 * Feeds typed lines to the problem browser and checks what it leaves behind: screen rows, cell
 * colours, the viewer's state and the way the run stopped. A test queues its keys first and then
 * runs the browser, which reads them until they run out, the browser returns or the program ends.
 * The category goes in through viewerState(), which also hands back the problem number, the leave
 * flag and the hint counts. Output is found by its place below a known row, either a marker
 * printed beforehand or the echo of the last typed line. The later tests run the browser on a book
 * of stepped hints, and on books that end too soon.
 */
#include "viewer/problem_browser.h"

#include <cstddef>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "screen/text_screen.h"
#include "viewer/banner_art.h"
#include "viewer/category_menu.h"
#include "viewer/viewer_state.h"
#include "viewer_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Positions of the categories in the test book, counted from 1. They are floats because browse()
// also takes fractions, huge values and infinities, which the rounding and refusal tests pass in.
constexpr float kAlpha = 1;
constexpr float kBeta = 2;

class ProblemBrowserTest : public ViewerTest {
 protected:
  // Browses `category` with the typed lines, after a marker line that tells the browser's first
  // output from what was on screen before.
  Stop browse(float category, const std::vector<std::string>& lines) {
    openBook(kTestBook);
    // The marker takes row 1 and the line end moves the cursor to row 2. Tests that type nothing
    // rely on this: they look below "start", or read from row 2 directly.
    printText("start");
    endLine();
    for (const std::string& line : lines) keys.typeLine(line);
    // browseCategory() has no parameter, so the category must be in the state before the run
    // starts.
    viewerState().currentCategory = category;
    return run([] { browseCategory(); });
  }
  // The prompt row as it looks once a line has been typed at it. It is the anchor for
  // rowsBelowLast() and coloursBelowLast(), so it must match the prompt's wording exactly.
  static std::string echo(const std::string& typed) { return "Your selection: " + typed; }
};

// One expected screen. In `colours` a character stands for the colour of one cell: E for headings,
// the prompt and an option's first letter, A for the book's text and the rest of an option, 9 for
// the notices about the category's ends.
struct Display {
  std::string position;
  float category;
  std::vector<std::string> lines;
  Rows text;
  Rows colours;
};

TEST_F(ProblemBrowserTest, ShowsEachProblemWithItsPositionAndOptions) {
  // The position decides which notices and moves appear. The first problem has the beginning
  // notice and no "Previous problem", the last has the closing notice and no "Next problem", and
  // one in between has both moves and no notice. Beta's single problem is first and last at once,
  // so it gets both notices and neither move.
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
    // With nothing typed, the display follows the marker. Otherwise it follows the last echo,
    // which matters for {"N", "N"}: two rows read "Your selection: N", and only the lower one has
    // the third problem below it.
    const std::string above = c.lines.empty() ? "start" : echo(c.lines.back());
    EXPECT_EQ(rowsBelowLast(above), c.text);
    // Blank cells take the colour in force when they were cleared or scrolled in; the text's cells are
    // what the display fixes, the blanks after "Hint display" among them.
    Rows colours = coloursBelowLast(above);
    // The loop below indexes c.colours by the rows found, so a difference in row count has to end
    // the test here.
    ASSERT_EQ(colours.size(), c.colours.size());
    // Cuts a longer row to the cells the case fixes. A row that is too short is padded with NUL
    // characters, which match no colour, so it still fails.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i].resize(c.colours[i].size());
    EXPECT_EQ(colours, c.colours);
  }
}

// A move shows its problem with no blank line after the prompt, while a hint starts with one. The
// problem number follows the moves, so N, N, p goes 1, 2, 3 and back to 2; asking for a hint
// leaves it alone.
TEST_F(ProblemBrowserTest, AcceptedCommandsShowTheirProblemDirectlyBelowThePrompt) {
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
    Rows below = rowsBelowLast(echo(c.lines.back()));
    below.resize(2);
    EXPECT_EQ(below, c.firstRowsBelow);
    EXPECT_EQ(viewerState().currentProblem, c.currentProblem);
  }
}

// A command must be the whole line, one letter in either case: " N", "N " and "NN" are refused
// like unknown letters. A move past either end is refused too, so a third N in Alpha leaves the
// number at 3.
TEST_F(ProblemBrowserTest, RefusedLinesBringOnlyABlankLineAndThePromptAgain) {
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
    const int cursor = textScreen().cursorRow;
    std::string typedRow = echo(c.lines.back());
    // The expected row loses its trailing blanks, as the rows read from the screen have none: "N "
    // is looked for as "Your selection: N", and an empty line as "Your selection:". The prompt's
    // own text guarantees that a non-blank is found.
    typedRow.erase(typedRow.find_last_not_of(' ') + 1);
    // The cursor waits on the new prompt, so the refused line must be exactly two rows above it. A
    // message or a repeated problem in between would push it further up.
    EXPECT_EQ(rows(cursor - 2, cursor), (Rows{typedRow, "", "Your selection:"}));
    EXPECT_EQ(viewerState().currentProblem, c.currentProblem);
    EXPECT_FALSE(viewerState().leaveCategory);
  }
}

TEST_F(ProblemBrowserTest, ShowsTheHintThenTheSameProblemAgain) {
  const Rows hintThenProblem = {
      "", "Hint:", "Under the mat.", "Look twice.", "", "",
      "Problem:", "Where is the key?", "", "You are at the beginning of this category.", "",
      "Hint display         Next problem", "Category selection   Xit", "", "Your selection:"};
  // Covers only the rows down to the heading of the problem shown again; the colours below that
  // are fixed by the display test above.
  const Rows hintColours = {"", "EEEEE", "AAAAAAAAAAAAAA", "AAAAAAAAAAA", "", "", "EEEEEEEE"};

  EXPECT_EQ(browse(kAlpha, {"H"}), Stop::WaitingForKey);
  EXPECT_EQ(rowsBelowLast(echo("H")), hintThenProblem);
  Rows colours = coloursBelowLast(echo("H"));
  colours.resize(hintColours.size());
  EXPECT_EQ(colours, hintColours);

  // The second hint comes from the same place: the display before it has put the book back.
  SetUp();
  EXPECT_EQ(browse(kAlpha, {"H", "H"}), Stop::WaitingForKey);
  EXPECT_EQ(rowsBelowLast(echo("H")), hintThenProblem);
}

// The third problem's hint has no lines of its own. The two blank lines that close a hint still
// come, straight after the heading.
TEST_F(ProblemBrowserTest, AHintWithoutTextShowsItsHeadingAndTwoBlankLines) {
  EXPECT_EQ(browse(kAlpha, {"N", "N", "H"}), Stop::WaitingForKey);
  Rows below = rowsBelowLast(echo("H"));
  below.resize(6);
  EXPECT_EQ(below, (Rows{"", "Hint:", "", "", "Problem:", "Who guards the bridge?"}));
}

TEST_F(ProblemBrowserTest, CategorySelectionReturnsAtOnce) {
  for (std::string c : {"C", "c"}) {
    SCOPED_TRACE(c);
    restart();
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
    EXPECT_EQ(browse(kAlpha, {"N", x, "never read"}), Stop::ProgramEnded);
    EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
    // The line after the exit command stays in the queue: ten characters of "never read" and its
    // Enter make 11 keys.
    EXPECT_EQ(keys.keysWaiting(), 11u);
  }
}

// 1.4 and 0.6 go to category 1. The two halves both go to 2, since a tie takes the even neighbour:
// 1.5 goes up and 2.5 goes down.
TEST_F(ProblemBrowserTest, AFractionPicksTheNearestCategoryHalvesToEven) {
  const struct {
    float category;
    std::string question;
  } cases[] = {{1.4f, "Where is the key?"}, {1.5f, "What now?"}, {2.5f, "What now?"}, {0.6f, "Where is the key?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    restart();
    EXPECT_EQ(browse(c.category, {}), Stop::WaitingForKey);
    EXPECT_EQ(rows(2, 3), (Rows{"Problem:", c.question}));
  }
}

TEST_F(ProblemBrowserTest, AValueThatNamesNoBrowsableCategoryReturnsWithoutOutput) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Some of these fail only after rounding: 0.5 ties to 0, and 3.4 becomes 3, the category without
  // problems. 1e30 and the infinities fit no int, and converting them to one is undefined in C++,
  // so they have to be turned away as floats.
  const float cases[] = {0, 0.5f, -1, -2, 3 /* Gamma, no problems */, 3.4f, 4, 50, 51, 1e30f, kInfinity, -kInfinity};
  for (float category : cases) {
    SCOPED_TRACE(category);
    restart();
    EXPECT_EQ(browse(category, {}), Stop::Returned);
    EXPECT_EQ(rowsBelowLast("start"), Rows{""});
    EXPECT_EQ(textScreen().cursorRow, 2);
    // The flag is set here just as it is by the C command, so a caller sees the same result either
    // way.
    EXPECT_TRUE(viewerState().leaveCategory);
  }
}

// A book whose hints are ladders: Alpha's first problem of three steps (the second of two items), its
// second of one step, and Beta's one problem of two.
const std::vector<HintItem> kLadderBook = {
    "Ladder Quest",
    "-Alpha",
    "How do I climb the tower?", "*", "What is above you?", "+", "The rope is old.", "Try it anyway.", "+",
    "Climb the rope.", "/",
    "Where is the lamp?", "*", "On the hook.", "/",
    "-Beta",
    "Why is it dark?", "*", "Night fell.", "+", "Wait for the dawn.", "/",
    "$$$",
};

// The menu and the browser in turn, as the main loop runs them.
void menuAndBrowser() {
  // The loop has no exit of its own. It ends when the keys run out or the program ends, and run()
  // reports which.
  for (;;) {
    showCategoryMenu();
    // The menu leaves its choice in `selection` and the browser reads `currentCategory`, so the
    // value has to be copied between the two calls.
    viewerState().currentCategory = viewerState().selection;
    browseCategory();
  }
}

TEST_F(ProblemBrowserTest, EachHintShowsTheNextStepOfItsProblemAndTheCountStaysForTheRun) {
  // The count belongs to a category and problem pair and stops at the last step. In "each problem
  // its own count", two H show steps 1 and 2 of the first problem, the H after N goes to the
  // second problem, and the H after P continues with step 3. A choice of 1.4 counts under category
  // 1, so a later choice of 1 carries on from it.
  const struct {
    std::string what;
    std::vector<std::string> lines;  // typed at the menu and the browser; the last is "H"
    Rows hint;                       // from the heading to the problem shown again below it
  } cases[] = {
      {"the first step", {"1", "H"}, {"Hint 1 of 3:", "What is above you?", "", "", "Problem:", "How do I climb the tower?"}},
      {"the second, of two items", {"1", "H", "H"},
       {"Hint 2 of 3:", "The rope is old.", "Try it anyway.", "", "", "Problem:"}},
      {"the last", {"1", "h", "H", "h"}, {"Hint 3 of 3:", "Climb the rope.", "", "", "Problem:"}},
      {"the last again, and again", {"1", "H", "H", "H", "H", "H"}, {"Hint 3 of 3:", "Climb the rope.", "", ""}},
      {"kept across N and P", {"1", "H", "N", "P", "H"}, {"Hint 2 of 3:", "The rope is old.", "Try it anyway."}},
      {"kept across the menu", {"1", "H", "C", "1", "H"}, {"Hint 2 of 3:", "The rope is old.", "Try it anyway."}},
      {"kept for the category's entry, whatever number picked it", {"1.4", "H", "H", "C", "1", "H"},
       {"Hint 3 of 3:", "Climb the rope."}},
      {"a problem of one step, as ever", {"1", "N", "H"}, {"Hint:", "On the hook.", "", "", "Problem:", "Where is the lamp?"}},
      {"a problem of one step, again", {"1", "N", "H", "H"}, {"Hint:", "On the hook.", "", "", "Problem:"}},
      {"each problem its own count", {"1", "H", "H", "N", "H", "P", "H"},
       {"Hint 3 of 3:", "Climb the rope.", "", "", "Problem:"}},
      {"each category its own", {"1", "H", "H", "C", "2", "H"}, {"Hint 1 of 2:", "Night fell.", "", "", "Problem:"}},
      {"and back", {"1", "H", "C", "2", "H", "H", "C", "1", "H"}, {"Hint 2 of 3:", "The rope is old."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    openBook(kLadderBook);
    for (const std::string& line : c.lines) keys.typeLine(line);
    EXPECT_EQ(run(menuAndBrowser), Stop::WaitingForKey);
    Rows below = rowsBelowLast(echo(c.lines.back()));
    // The comparison below skips the blank first row and then takes as many rows as the case
    // lists, so at least one more than that must exist.
    ASSERT_GT(below.size(), c.hint.size());
    EXPECT_EQ(below.front(), "");
    EXPECT_EQ(Rows(below.begin() + 1, below.begin() + 1 + static_cast<std::ptrdiff_t>(c.hint.size())), c.hint);
  }
}

TEST_F(ProblemBrowserTest, AStepsHeadingIsInTheHeadingsColourAndItsTextInTheBooks) {
  openBook(kLadderBook);
  for (const std::string line : {"1", "H", "H"}) keys.typeLine(line);
  EXPECT_EQ(run(menuAndBrowser), Stop::WaitingForKey);
  const Rows expected = {"", "EEEEEEEEEEEE", "AAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAA", "", "", "EEEEEEEE"};
  Rows colours = coloursBelowLast(echo("H"));
  colours.resize(expected.size());
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i].resize(expected[i].size());  // the text's cells
  EXPECT_EQ(colours, expected);
  // The key is category and problem, the value the number of steps shown. Comparing the whole map
  // also shows that problems whose hints were not asked for have no entry.
  EXPECT_EQ(viewerState().hintStepsShown, (std::map<std::pair<int, int>, int>{{{1, 1}, 2}}));
}

// Neither reading loop looks for the book's end: the end item is shown like any line, and the read
// after it is the out-of-items failure.
TEST_F(ProblemBrowserTest, AMarkerMissingBeforeTheBooksEndShowsTheEndItemThenFails) {
  // "Alpha" counts two problems, but the second has no "*" and the first's hint no "/" before the end.
  static const std::vector<HintItem> kQuestionRunsOut = {"T", "-Alpha", "Q1", "*", "H1", "*", "/", "Q2", "$$$"};
  static const std::vector<HintItem> kHintRunsOut = {"T", "-Alpha", "Q1", "*", "H1", "$$$"};
  // In the first book N moves past the "/" and reads question lines up to a "*" that never comes,
  // so Q2 and "$$$" are both printed. In the second, H reads hint lines up to a missing "/" and
  // prints H1 and "$$$".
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
    // The typed line is used up, yet the run must not stop as waiting for a key: the failed read
    // ends the program before another prompt.
    EXPECT_EQ(run([] { browseCategory(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), 4);
    Rows below = rowsBelowLast(echo(c.typed));
    // Only the rows printed before the failure are compared; whatever follows them is left out.
    below.resize(c.firstRowsBelow.size());
    EXPECT_EQ(below, c.firstRowsBelow);
    Rows colours = coloursBelowLast(echo(c.typed));
    colours.resize(c.firstColoursBelow.size());
    EXPECT_EQ(colours, c.firstColoursBelow);
  }
}

}  // namespace
