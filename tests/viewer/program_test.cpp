#include "viewer/program.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "screen/screen_image.h"
#include "screen/text_screen.h"
#include "support/screen_dump.h"
#include "viewer/banner_art.h"
#include "viewer/viewer_state.h"
#include "viewer_fixture.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// A picture of the whole screen, one character in one attribute.
ScreenMemory pictureOf(char character, std::uint8_t attribute) {
  ScreenMemory memory{};
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = static_cast<std::uint8_t>(character);
    memory[i + 1] = attribute;
  }
  return memory;
}

const ScreenMemory kGroupPicture = pictureOf('g', 0x1E);
const ScreenMemory kTitlePicture = pictureOf('t', 0x4F);

// Runs the program in a folder of its own, where the test lays out the picture files.
class ProgramTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "viewer_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    useBook(kTestBook);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
    ViewerTest::TearDown();
  }

  // The next row of a table of cases: a fresh start in an empty folder.
  void restart() {
    ViewerTest::restart();
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
    useBook(kTestBook);
  }

  static void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void writePictures() {
    writeFile("brisel.bsv", makeScreenImage(kGroupPicture));
    writeFile("velmard.bsv", makeScreenImage(kTitlePicture));
  }
  // Types the three keys that lead to the menu, then `lines`, and runs the program.
  Stop runToMenuWith(const std::vector<std::string>& lines) {
    writePictures();
    keys.typeText("abc");
    for (const std::string& line : lines) keys.typeLine(line);
    return run([] { runViewer(); });
  }
  static std::string menuPrompt(const std::string& typed) { return "Please enter selection: " + typed; }
  static bool isMenuHeading(const Rows& rows) {
    return rows.size() >= 2 && rows[0].empty() && rows[1] == "This is the Test Quest hint section.";
  }

 private:
  fs::path folder_;
  fs::path previous_;
};

TEST_F(ProgramTest, ThreeKeysLeadFromTheTitleScreenThroughBothPicturesToTheMenu) {
  const struct {
    std::string keys;
    std::string shows;
  } steps[] = {{"", "title screen"}, {"a", "group picture"}, {"ab", "title picture"}, {"abc", "menu"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.keys.size()) + " keys: " + step.shows);
    restart();
    writePictures();
    keys.typeText(step.keys);
    EXPECT_EQ(run([] { runViewer(); }), Stop::WaitingForKey);
    EXPECT_EQ(keys.keysWaiting(), 0u);
    const ScreenMemory& screen = textScreen().memory;
    if (step.shows == "title screen") {
      EXPECT_EQ(rows(1, 6), Rows(kIntroLogo.begin(), kIntroLogo.end()));
      EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
      EXPECT_EQ(rows(15, 15), Rows{std::string(28, ' ') + "Coded by Korvasin/BQD"});
      // The catalogue is scanned only once the title screen has been answered.
      EXPECT_EQ(viewerState().categoryCount, 0);
    } else if (step.shows == "group picture") {
      EXPECT_EQ(screen, kGroupPicture);
      EXPECT_EQ(viewerState().categoryCount, 3);
    } else if (step.shows == "title picture") {
      EXPECT_EQ(screen, kTitlePicture);
    } else {
      EXPECT_EQ(rows(1, 3), (Rows{"", "This is the Test Quest hint section.",
                                  "Please select the area in which you are having trouble."}));
      EXPECT_EQ(screenText(screen, 12, 25), std::string(13, '\n'));  // cleared below the menu
      EXPECT_EQ(viewerState().gameKey, "velmard");
      EXPECT_EQ(viewerState().title, "Test Quest");
    }
  }
}

TEST_F(ProgramTest, APictureThatCannotBeShownEndsTheProgramWithItsFailure) {
  const std::vector<std::uint8_t> notAnImage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  const struct {
    std::string situation;
    bool groupPicture, titlePicture;
    std::vector<std::uint8_t> groupBytes;
    int keysTaken;
    int failure;
  } cases[] = {
      {"both pictures missing", false, false, {}, 1, 53},
      {"title picture missing", true, false, {}, 2, 53},
      {"group picture missing", false, true, {}, 1, 53},
      {"group picture no screen image, title picture missing", true, false, notAnImage, 1, 54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    restart();
    if (c.groupPicture) {
      writeFile("brisel.bsv", c.groupBytes.empty() ? makeScreenImage(kGroupPicture) : c.groupBytes);
    }
    if (c.titlePicture) writeFile("velmard.bsv", makeScreenImage(kTitlePicture));
    keys.typeText("abcd");
    EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), c.failure);
    EXPECT_EQ(keys.keysWaiting(), static_cast<std::size_t>(4 - c.keysTaken));
    if (c.keysTaken == 2) {
      EXPECT_EQ(characterAt(textScreen().memory, 1, 1), 'g');  // the group picture stays behind the report
    } else {
      EXPECT_EQ(rows(1, 1), Rows{std::string(kIntroLogo[0])});  // and never the menu
    }
  }
}

TEST_F(ProgramTest, ATitleTooLongToCentreEndsTheProgramBeforeTheScan) {
  const std::string title(59, 'T');
  const std::vector<HintItem> book = {title, "-Alpha", "Q", "*", "/", "$$$"};
  useBook(book);
  writePictures();
  keys.typeText("abc");
  EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
  EXPECT_EQ(reportedFailure(), 5);
  EXPECT_EQ(viewerState().categoryCount, 0);
  EXPECT_EQ(keys.keysWaiting(), 3u);
}

TEST_F(ProgramTest, ExitFromTheMenuShowsTheExitScreen) {
  for (std::string typed : {"X", "x", "-1", "&HFFFF"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    restart();
    EXPECT_EQ(runToMenuWith({typed, "never read"}), Stop::ProgramEnded);
    EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
    EXPECT_EQ(reportedFailure(), 0);
    EXPECT_EQ(keys.keysWaiting(), 11u);
  }
}

TEST_F(ProgramTest, TheChosenCategoryIsBrowsedAndCategorySelectionShowsTheMenuBelow) {
  EXPECT_EQ(runToMenuWith({"2", "C"}), Stop::WaitingForKey);
  Rows afterChoice = rowsBelowLast(menuPrompt("2"));
  afterChoice.resize(2);
  EXPECT_EQ(afterChoice, (Rows{"Problem:", "What now?"}));
  EXPECT_TRUE(isMenuHeading(rowsBelowLast("Your selection: C")));
}

TEST_F(ProgramTest, ExitFromTheBrowserShowsTheExitScreen) {
  EXPECT_EQ(runToMenuWith({"1", "N", "x", "never read"}), Stop::ProgramEnded);
  EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
  EXPECT_EQ(keys.keysWaiting(), 11u);
}

TEST_F(ProgramTest, ALineThatNamesNoCategoryWithProblemsShowsTheMenuAgainBelow) {
  for (std::string typed : {"12", "1E39", "-1E39", "0", "", "abc", "-2", "3", "51", "0.5", "0.4", "3.5", "-0", " X"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    restart();
    EXPECT_EQ(runToMenuWith({typed}), Stop::WaitingForKey);
    // The first menu fills rows 1 to 10 of the cleared screen; the next one follows at once.
    std::string typedRow = menuPrompt(typed);
    typedRow.erase(typedRow.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows(10, 12), (Rows{typedRow, "", "This is the Test Quest hint section."}));
    EXPECT_EQ(rows(20, 20), Rows{"Please enter selection:"});
  }
}

TEST_F(ProgramTest, TheTitleIsReadFromTheBooksStartOnceTheBannerIsUp) {
  {
    SCOPED_TRACE("the cursor left elsewhere before the start");
    readItem();
    readItem();
    EXPECT_EQ(run([] { runViewer(); }), Stop::WaitingForKey);
    EXPECT_EQ(viewerState().title, "Test Quest");
    EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
  }
  {
    SCOPED_TRACE("a book without items: the banner is up when its title cannot be read");
    restart();
    static const std::vector<HintItem> kNoItems;
    useBook(kNoItems);
    keys.typeText("abc");
    EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), 4);
    EXPECT_EQ(rows(1, 6), Rows(kIntroLogo.begin(), kIntroLogo.end()));
    EXPECT_EQ(keys.keysWaiting(), 3u);
  }
}

// The shipped book has nine chapters, so a half above the ninth names none, while one below it names
// the even neighbour.
TEST_F(ProgramTest, InTheShippedBookAHalfPicksTheEvenChapterOrNone) {
  std::string chapterEightQuestion;
  std::string title;
  {
    useShippedBook();
    const auto items = hintBook().items;
    title = std::string(items[0]);
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i] == "-Chapter Eight") chapterEightQuestion = std::string(items[i + 1]);
    }
    ASSERT_FALSE(chapterEightQuestion.empty());
  }
  const struct {
    std::string typed;
    Rows firstRowsBelow;
  } cases[] = {
      {"9.5", {"", "This is the " + title + " hint section."}},
      {"10", {"", "This is the " + title + " hint section."}},
      {"8.5", {"Problem:", chapterEightQuestion}},
      {"7.5", {"Problem:", chapterEightQuestion}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    restart();
    useShippedBook();
    EXPECT_EQ(runToMenuWith({c.typed}), Stop::WaitingForKey);
    EXPECT_EQ(viewerState().categoryCount, 9);
    Rows below = rowsBelowLast(menuPrompt(c.typed));
    below.resize(2);
    EXPECT_EQ(below, c.firstRowsBelow);
    EXPECT_EQ(reportedFailure(), 0);
  }
}

}  // namespace
