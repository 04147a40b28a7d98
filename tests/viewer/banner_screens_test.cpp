/*
 * Checks the sizes of the banner art, then draws the intro, title and exit screens and compares
 * the text, colours, cursor and unread keys they leave behind. The expected screens are built from
 * the same art constants that are drawn, so the shape tests are what pin the widths and margins
 * the screen tests count on. Keys are queued before a screen runs, and run() reports whether it
 * returned or ended the program. Screen rows and columns count from 1, the strings and vectors
 * holding them from 0.
 */
#include "viewer/banner_screens.h"

#include <string>
#include <vector>

#include "screen/text_screen.h"
#include "support/screen_dump.h"
#include "viewer/banner_art.h"
#include "viewer/viewer_state.h"
#include "viewer_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// A line that is empty or all blanks gives npos, which becomes -1 and so matches no expected
// margin.
int leadingBlanks(std::string_view line) { return static_cast<int>(line.find_first_not_of(' ')); }

template <std::size_t N>
void expectShape(const std::array<std::string_view, N>& lines, const std::vector<std::size_t>& lengths,
                 const std::vector<int>& blanks) {
  // ASSERT leaves the function on a mismatch, so the loop never indexes past the end of lengths.
  ASSERT_EQ(lengths.size(), N);
  for (std::size_t i = 0; i < N; ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": \"" + std::string(lines[i]) + "\"");
    EXPECT_EQ(lines[i].size(), lengths[i]);
    EXPECT_EQ(leadingBlanks(lines[i]), blanks[i]);
    // Plain printable ASCII only, so one byte is one screen column and size() can stand for width.
    for (char c : lines[i]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c);
  }
}

TEST(BannerArt, HasTheShapesTheScreensAreLaidOutFor) {
  {
    SCOPED_TRACE("intro logo");
    expectShape(kIntroLogo, {43, 43, 42, 41, 40, 43}, {3, 2, 1, 0, 0, 0});
  }
  {
    SCOPED_TRACE("exit logo");
    expectShape(kExitLogo, {68, 70, 70, 70, 70, 70, 70, 70}, {11, 5, 5, 5, 5, 5, 5, 5});
  }
  {
    SCOPED_TRACE("contact list");
    expectShape(kContactList, std::vector<std::size_t>(13, 76), std::vector<int>(13, 0));
    // The 76 columns of the last contact line include this blank, which the exit screen test has
    // to trim before comparing.
    EXPECT_EQ(kContactList[12].back(), ' ');
  }
  {
    SCOPED_TRACE("motto");
    EXPECT_EQ(kMotto.size(), 64u);
    EXPECT_EQ(leadingBlanks(kMotto), 10);
  }
  // Nothing but the last contact line ends in a blank, so every line shows its full width.
  for (auto line : kIntroLogo) EXPECT_NE(line.back(), ' ') << line;
  for (auto line : kExitLogo) EXPECT_NE(line.back(), ' ') << line;
  EXPECT_NE(kMotto.back(), ' ');
}

TEST(BannerArt, IntroLogoHoldsEveryOverlaysTextAtItsPlace) {
  for (const BannerOverlay& overlay : kIntroOverlays) {
    SCOPED_TRACE("overlay \"" + std::string(overlay.text) + "\" at row " + std::to_string(overlay.row) +
                 ", column " + std::to_string(overlay.column));
    // Overlay positions count from 1, hence the subtraction here and for the column below.
    const std::string_view line = kIntroLogo[static_cast<std::size_t>(overlay.row - 1)];
    EXPECT_EQ(line.substr(static_cast<std::size_t>(overlay.column - 1), overlay.text.size()), overlay.text);
  }
}

class BannerScreensTest : public ViewerTest {};

TEST_F(BannerScreensTest, IntroBannerRecoloursTheGlintAndTheRuleOfTheLogo) {
  setColour(7, 1);  // the background is left as found
  showIntroBanner();

  Rows expectedText(kIntroLogo.begin(), kIntroLogo.end());
  expectedText.resize(25);
  EXPECT_EQ(rows(1, 25), expectedText);

  // Light cyan everywhere, the clear included, but for the glint (grey, white, dark grey) and row 6:
  // the rule in light magenta, "Present" in light red and the tag in light green.
  const std::string cyan(80, 'B');
  Rows expectedColours = {
      "BBBBBBBBBBBBBBBBBBBB7BBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBF78BBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBB7BBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "DBBDBCCCCCCCBDDDDDDDDDDDDBBDDDDDDDDBBDDAAAD",
  };
  // Pads with light cyan to 80 columns: a 43-character row gains 37.
  for (std::string& row : expectedColours) row += cyan.substr(row.size());
  expectedColours.resize(25, cyan);
  EXPECT_EQ(colours(1, 25), expectedColours);
  EXPECT_EQ(splitLines(backgroundText(textScreen().memory)), Rows(25, std::string(80, '1')));

  EXPECT_EQ(textScreen().cursorRow, 7);
  EXPECT_EQ(textScreen().cursorColumn, 1);
  // High digit 1 is the background set at the start; low digit A is the light green of the tag,
  // the last colour used.
  EXPECT_EQ(textScreen().attribute, 0x1A);
}

TEST_F(BannerScreensTest, TitleScreenCentresItsLinesBelowTheBannerAndWaitsForOneKey) {
  // The column is (80 - length) / 2, rounded down, where the fixed words take 20 characters: a
  // 21-character title makes 41, and 39 / 2 gives 19. The 58-character title makes 78 and lands on
  // column 1, the last that fits.
  const struct {
    std::string title;
    int column;
  } cases[] = {{"", 30}, {"Test Quest", 25}, {"A Title Of Odd Length", 19}, {std::string(58, 'T'), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("title of " + std::to_string(c.title.size()) + " characters");
    restart();
    viewerState().title = c.title;
    // Two keys are queued so that the one left over proves exactly one was taken.
    keys.typeText("ab");
    showIntroBanner();
    EXPECT_EQ(run([] { showTitleScreen(); }), Stop::Returned);
    EXPECT_EQ(keys.keysWaiting(), 1u);

    const std::string service = "Quorvel Service for " + c.title;
    // The full row is needed here because with an empty title the expected text ends in a blank,
    // which rows() would not show.
    const std::string row12 = rowText(textScreen().memory, 12);
    EXPECT_EQ(row12.substr(static_cast<std::size_t>(c.column - 1), service.size()), service);
    EXPECT_EQ(row12.find_first_not_of(' '), static_cast<std::size_t>(c.column - 1));
    EXPECT_EQ(colours(12, 12)[0].substr(static_cast<std::size_t>(c.column - 1), service.size()),
              std::string(service.size(), 'E'));

    EXPECT_EQ(rows(15, 15)[0], std::string(28, ' ') + "Coded by Korvasin/BQD");
    EXPECT_EQ(colours(15, 15)[0].substr(28, 21), std::string(21, 'A'));
    EXPECT_EQ(rows(1, 6), Rows(kIntroLogo.begin(), kIntroLogo.end()));  // the banner stays in view
  }
}

// The line is 79 characters long, so (80 - 79) / 2 gives column 0, which is off the screen.
TEST_F(BannerScreensTest, TitleOfFiftyNineCharactersCannotBeCentred) {
  viewerState().title = std::string(59, 'T');
  keys.typeText("a");
  showIntroBanner();
  EXPECT_EQ(run([] { showTitleScreen(); }), Stop::ProgramEnded);
  EXPECT_EQ(reportedFailure(), 5);
  EXPECT_EQ(keys.keysWaiting(), 1u);  // it failed before it waited
}

TEST_F(BannerScreensTest, ExitScreenDrawsLogoContactsAndMottoOnBlackAndEndsTheProgram) {
  // Another colour pair and some stray text, to show that the exit screen clears both.
  setColour(12, 3);
  printText("left over");
  keys.typeText("k");
  EXPECT_EQ(run([] { showExitScreen(); }), Stop::ProgramEnded);

  Rows expectedText(kExitLogo.begin(), kExitLogo.end());
  for (auto line : kContactList) expectedText.emplace_back(line);
  expectedText.emplace_back("");
  expectedText.emplace_back(kMotto);
  expectedText.resize(25);
  // On an empty row find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase is
  // harmless.
  for (std::string& row : expectedText) row.erase(row.find_last_not_of(' ') + 1);
  EXPECT_EQ(rows(1, 25), expectedText);

  // Cleared in light green on black; the contact list light cyan, the motto yellow, each as long as its line.
  Rows expectedColours(25, std::string(80, 'A'));
  // The contacts follow the eight logo rows, filling rows 9 to 21; row 22 is blank and the motto
  // is on row 23, index 22.
  for (int row = 9; row <= 21; ++row) expectedColours[static_cast<std::size_t>(row - 1)].replace(0, 76, 76, 'B');
  expectedColours[22].replace(0, 64, 64, 'E');
  EXPECT_EQ(colours(1, 25), expectedColours);
  EXPECT_EQ(splitLines(backgroundText(textScreen().memory)), Rows(25, ""));

  EXPECT_EQ(textScreen().cursorRow, 24);
  EXPECT_EQ(textScreen().cursorColumn, 1);
  // The queued key is still there: the exit screen ends the program without waiting for one.
  EXPECT_EQ(keys.keysWaiting(), 1u);
}

}  // namespace
