/*
 * Checks the category menu by the text and colours it leaves on the screen and by the answer it
 * stores in the viewer state. Each test opens a book, runs the menu through the fixture and reads
 * the result back from the screen memory or the state. A line the menu is to read has to be queued
 * before the run, because the menu asks for it while running. Tests that queue nothing look just
 * at what is drawn up to the prompt.
 */
#include "viewer/category_menu.h"

#include <limits>
#include <string>
#include <vector>

#include "screen/text_screen.h"
#include "viewer/viewer_state.h"
#include "viewer_fixture.h"

namespace {

using Rows = std::vector<std::string>;

class CategoryMenuTest : public ViewerTest {};

TEST_F(CategoryMenuTest, ListsTheCategoriesInTheirColoursAndReadsTheChoice) {
  openBook(kTestBook);
  keys.typeLine("2");
  run([] { showCategoryMenu(); });

  EXPECT_EQ(rows(1, 11), (Rows{
                             "",
                             "This is the Test Quest hint section.",
                             "Please select the area in which you are having trouble.",
                             "",
                             "   1 ... Alpha",
                             "   2 ... Beta",
                             "   3 ... Gamma",
                             "   X ... eXit",
                             "",
                             "Please enter selection: 2",
                             "",
                         }));
  // One hex digit per cell gives its foreground colour. In "   1 ... Alpha" the number field takes
  // five cells of F, the dots and their blank four of A, and the name five of E.
  EXPECT_EQ(colours(1, 11), (Rows{
                                "",
                                "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
                                "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
                                "",
                                "FFFFFAAAAEEEEE",
                                "FFFFFAAAAEEEE",
                                "FFFFFAAAAEEEEE",
                                "FFFFFAAAAEEEE",
                                "",
                                "EEEEEEEEEEEEEEEEEEEEEEEEE",
                                "",
                            }));
  // The prompt stands in row 10, so the end of the typed line leaves the cursor at row 11.
  EXPECT_EQ(textScreen().cursorRow, 11);
  // The low four bits hold the foreground; 14 is the E of the colour rows above, so the menu
  // leaves that colour in force.
  EXPECT_EQ(textScreen().attribute & 0x0F, 14);
  EXPECT_EQ(viewerState().typedCommand, "2");
  EXPECT_EQ(viewerState().selection, 2);
}

TEST_F(CategoryMenuTest, WithoutCategoriesShowsOnlyTheHeadingTheExitRowAndThePrompt) {
  // The end item follows the title directly, with no item starting with "-" that would open a
  // category.
  const std::vector<HintItem> empty = {"Bare", "$$$"};
  openBook(empty);
  run([] { showCategoryMenu(); });

  EXPECT_EQ(rows(1, 8), (Rows{
                            "",
                            "This is the Bare hint section.",
                            "Please select the area in which you are having trouble.",
                            "",
                            "   X ... eXit",
                            "",
                            "Please enter selection:",
                            "",
                        }));
}

TEST_F(CategoryMenuTest, PrintsTheHeadingInThreePiecesThatEachFitTheLine) {
  // "This is the " and a 60-character title fit on one line; " hint section." then does not.
  const std::string title(60, 'T');
  const std::vector<HintItem> book = {title, "-Only", "Q", "*", "/", "$$$"};
  openBook(book);
  run([] { showCategoryMenu(); });

  // The heading takes 12 + 60 = 72 columns and leaves 8, too few for the 14 of " hint section.".
  // That piece moves down whole and keeps its leading blank.
  EXPECT_EQ(rows(2, 4), (Rows{"This is the " + title, " hint section.",
                              "Please select the area in which you are having trouble."}));
}

TEST_F(CategoryMenuTest, FollowsOnBelowWhatTheScreenShows) {
  openBook(kTestBook);
  printText("earlier output");
  endLine();
  run([] { showCategoryMenu(); });

  // The menu does not clear the screen; its own first row is the blank one below the earlier
  // output.
  EXPECT_EQ(rows(1, 3), (Rows{"earlier output", "", "This is the Test Quest hint section."}));
}

TEST_F(CategoryMenuTest, TurnsTheTypedLineIntoTheSelection) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The letter counts as exit when it is the whole line, and it stores the same -1 as a typed
  // number -1. With a blank or a second letter beside it, the line is read as a number and gives
  // 0.
  const struct {
    std::string typed;
    float selection;
  } cases[] = {
      {"X", -1}, {"x", -1}, {" X", 0}, {"X ", 0}, {"XX", 0}, {"", 0}, {"abc", 0}, {"3", 3}, {"-1", -1},
      {"&HFFFF", -1}, {"2.5", 2.5f}, {"12", 12},
      // Too large for single precision: stored as a value that names no category, never -1.
      {"1E39", kInfinity}, {"-1E39", -kInfinity},
  };
  openBook(kTestBook);
  // The screen is not reset between cases, so the menus pile up on it. That does no harm here, as
  // both checks read the state, which each answer overwrites.
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    keys.typeLine(c.typed);
    run([] { showCategoryMenu(); });
    EXPECT_EQ(viewerState().typedCommand, c.typed);  // kept as typed, not upper-cased
    EXPECT_EQ(viewerState().selection, c.selection);
  }
}

TEST_F(CategoryMenuTest, ACategoryNameThatDoesNotFitAfterItsNumberStartsTheNextLine) {
  // The number field and the dots take nine columns, so a name of 71 characters still fits the row (and,
  // filling it to column 80, leaves an empty row after its line end).
  for (std::size_t length : {71u, 72u}) {
    SCOPED_TRACE("name of " + std::to_string(length) + " characters");
    restart();
    const std::string name(length, 'N');
    const std::string header = "-" + name;
    const std::vector<HintItem> book = {"Long", header, "Q", "*", "/", "$$$"};
    openBook(book);
    run([] { showCategoryMenu(); });
    // 9 + 71 = 80 fills the row exactly, while 9 + 72 = 81 does not fit, so the dots stay alone
    // and the name gets a row of its own.
    const Rows expected = length == 71 ? Rows{"   1 ... " + name, "", "   X ... eXit"}
                                       : Rows{"   1 ...", name, "   X ... eXit"};
    // The blank row, the two heading rows and another blank row come first, so the category list
    // starts in row 5.
    EXPECT_EQ(rows(5, 4 + static_cast<int>(expected.size())), expected);
  }
}

}  // namespace
