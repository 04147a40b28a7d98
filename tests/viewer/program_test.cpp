/*
 * Runs the complete viewer from the title screen through two pictures to the menu, the browser and
 * the exit screen. The picture files and the keys live on an in-memory platform and must be laid
 * out before the run. One key answers the title screen and one each picture; after that the
 * program reads whole lines. The tests tell how far it came from the screen, the files read, the
 * keys left over and the reported failure number.
 */
#include "viewer/program.h"

#include <functional>
#include <string>
#include <utility>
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

using Rows = std::vector<std::string>;

// A picture of the whole screen, one character in one attribute.
ScreenMemory pictureOf(char character, std::uint8_t attribute) {
  ScreenMemory memory{};
  // Each cell is two bytes, the character first and its attribute after it, so the loop advances
  // by two.
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = static_cast<std::uint8_t>(character);
    memory[i + 1] = attribute;
  }
  return memory;
}

// The pictures differ in character and in attribute, so comparing the whole screen memory shows
// which of them is up.
const ScreenMemory kGroupPicture = pictureOf('g', 0x1E);
const ScreenMemory kTitlePicture = pictureOf('t', 0x4F);

// Runs the program with the picture files that the test lays out on the in-memory platform.
class ProgramTest : public ViewerTest {
 protected:
  void SetUp() override {
    // The base class sets up first, and the book is chosen on top of that fresh state.
    ViewerTest::SetUp();
    useBook(kTestBook);
  }

  // The next row of a table of cases: a fresh start with no files.
  void restart() {
    ViewerTest::restart();
    // Each restart goes back to the test book; a case that needs another one has to choose it
    // after this call.
    useBook(kTestBook);
  }

  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) { keys.holdFile(name, bytes); }
  void writePictures() {
    // The first file is the group picture and the second the title picture, the order in which the
    // program reads them.
    writeFile("brisel.bsv", makeScreenImage(kGroupPicture));
    writeFile("velmard.bsv", makeScreenImage(kTitlePicture));
  }
  // Types the three keys that lead to the menu, then `lines`, and runs the program.
  Stop runToMenuWith(const std::vector<std::string>& lines) {
    writePictures();
    // These keys have no line end: each one answers a single screen, and the queued lines that
    // follow go to the menu and the browser.
    keys.typeText("abc");
    for (const std::string& line : lines) keys.typeLine(line);
    return run([] { runViewer(); });
  }
  static std::string menuPrompt(const std::string& typed) { return "Please enter selection: " + typed; }
  // The size is tested first, so that output of fewer than two rows gives false instead of an
  // access past the end.
  static bool isMenuHeading(const Rows& rows) {
    return rows.size() >= 2 && rows[0].empty() && rows[1] == "This is the Test Quest hint section.";
  }
};

TEST_F(ProgramTest, ThreeKeysLeadFromTheTitleScreenThroughBothPicturesToTheMenu) {
  // Every step is a new run with one more key than the one before, so the program stops one screen
  // further on each time.
  const struct {
    std::string keys;
    std::string shows;
    std::vector<std::string> filesRead;  // each picture's file is read by the key that shows it
  } steps[] = {{"", "title screen", {}},
               {"a", "group picture", {"brisel.bsv"}},
               {"ab", "title picture", {"brisel.bsv", "velmard.bsv"}},
               {"abc", "menu", {"brisel.bsv", "velmard.bsv"}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.keys.size()) + " keys: " + step.shows);
    restart();
    writePictures();
    keys.typeText(step.keys);
    EXPECT_EQ(run([] { runViewer(); }), Stop::WaitingForKey);
    EXPECT_EQ(keys.keysWaiting(), 0u);
    EXPECT_EQ(keys.filesRead(), step.filesRead);
    const ScreenMemory& screen = textScreen().memory;
    if (step.shows == "title screen") {
      EXPECT_EQ(rows(1, 6), Rows(kIntroLogo.begin(), kIntroLogo.end()));
      // The line has 30 characters, which leaves 50 of the 80 columns; half of that makes it start
      // in column 25, after 24 blanks.
      EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
      EXPECT_EQ(rows(15, 15), Rows{std::string(28, ' ') + "Coded by Korvasin/BQD"});
      // The catalogue is scanned only once the title screen has been answered.
      EXPECT_EQ(viewerState().categoryCount, 0);
    } else if (step.shows == "group picture") {
      EXPECT_EQ(screen, kGroupPicture);
      // The count includes Gamma, although that category has no problems.
      EXPECT_EQ(viewerState().categoryCount, 3);
    } else if (step.shows == "title picture") {
      EXPECT_EQ(screen, kTitlePicture);
    } else {
      EXPECT_EQ(rows(1, 3), (Rows{"", "This is the Test Quest hint section.",
                                  "Please select the area in which you are having trouble."}));
      // Rows 12 to 25 are 14 rows, and 13 line feeds between them with nothing else mean that all
      // are empty.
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
    // Left empty, this stands for a valid group picture; other bytes are written to the file as
    // they are.
    std::vector<std::uint8_t> groupBytes;
    int keysTaken;
    int failure;
    std::vector<std::string> filesRead;  // the second file is never opened when the first fails
  } cases[] = {
      {"both pictures missing", false, false, {}, 1, 53, {"brisel.bsv"}},
      {"title picture missing", true, false, {}, 2, 53, {"brisel.bsv", "velmard.bsv"}},
      {"group picture missing", false, true, {}, 1, 53, {"brisel.bsv"}},
      {"group picture no screen image, title picture missing", true, false, notAnImage, 1, 54, {"brisel.bsv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    restart();
    if (c.groupPicture) {
      writeFile("brisel.bsv", c.groupBytes.empty() ? makeScreenImage(kGroupPicture) : c.groupBytes);
    }
    if (c.titlePicture) writeFile("velmard.bsv", makeScreenImage(kTitlePicture));
    // One key more than the way to the menu needs, so the number left over shows at which screen
    // the program stopped.
    keys.typeText("abcd");
    EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), c.failure);
    EXPECT_EQ(keys.keysWaiting(), static_cast<std::size_t>(4 - c.keysTaken));
    EXPECT_EQ(keys.filesRead(), c.filesRead);
    if (c.keysTaken == 2) {
      EXPECT_EQ(characterAt(textScreen().memory, 1, 1), 'g');  // the group picture stays behind the report
    } else {
      EXPECT_EQ(rows(1, 1), Rows{std::string(kIntroLogo[0])});  // and never the menu
    }
  }
}

// A platform that runs `atFirstWait` when the program first waits for a key with none typed.
class ChangingPlatform : public MemoryPlatform {
 public:
  // Runs once at most and may be left empty, in which case waiting works as in the base class.
  std::function<void()> atFirstWait;
  void waitForKey() override {
    // The member is emptied before the function is called, so a later wait does not run it again.
    // The base class then waits as usual and finds any key the function has typed.
    if (atFirstWait) std::exchange(atFirstWait, nullptr)();
    MemoryPlatform::waitForKey();
  }
};

TEST_F(ProgramTest, APictureReplacedWhileTheTitleWaitsIsShownAsItIsThen) {
  const ScreenMemory replaced = pictureOf('r', 0x2A);
  ChangingPlatform platform;
  platform.holdFile("brisel.bsv", makeScreenImage(kGroupPicture));
  platform.holdFile("velmard.bsv", makeScreenImage(kTitlePicture));
  platform.atFirstWait = [&] {
    EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
    EXPECT_TRUE(platform.filesRead().empty()) << "no picture is read before its key";
    // Holding a file under the same name replaces its bytes, and the key typed next lets the
    // program go on to read them.
    platform.holdFile("brisel.bsv", makeScreenImage(replaced));
    platform.typeText("a");
  };
  // The screen has to be tied to this platform before the run, or the program would go on using
  // the fixture's own.
  resetTextScreen(platform);
  // The one key has shown the group picture, and the next wait finds neither a key nor a function
  // to run.
  EXPECT_EQ(run([] { runViewer(); }), Stop::WaitingForKey);
  EXPECT_EQ(textScreen().memory, replaced);
}

TEST_F(ProgramTest, ATitleTooLongToCentreEndsTheProgramBeforeTheScan) {
  // The 20 characters before the title and these 59 make 79. Just one column is left over, and
  // half of it gives no column to start in.
  const std::string title(59, 'T');
  const std::vector<HintItem> book = {title, "-Alpha", "Q", "*", "/", "$$$"};
  useBook(book);
  writePictures();
  keys.typeText("abc");
  EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
  EXPECT_EQ(reportedFailure(), 5);
  EXPECT_EQ(viewerState().categoryCount, 0);
  // All three keys are left, so the failure comes before the title screen waits for its answer.
  EXPECT_EQ(keys.keysWaiting(), 3u);
}

TEST_F(ProgramTest, ExitFromTheMenuShowsTheExitScreen) {
  // The letter in either case and two spellings of the number -1 lead to the same exit; &HFFFF is
  // the 16-bit word that reads as -1.
  for (std::string typed : {"X", "x", "-1", "&HFFFF"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    restart();
    EXPECT_EQ(runToMenuWith({typed, "never read"}), Stop::ProgramEnded);
    EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
    // 0 stands for an end without failure, which sets the exit apart from the ends that report an
    // error.
    EXPECT_EQ(reportedFailure(), 0);
    EXPECT_EQ(keys.keysWaiting(), 11u);
  }
}

TEST_F(ProgramTest, TheChosenCategoryIsBrowsedAndCategorySelectionShowsTheMenuBelow) {
  EXPECT_EQ(runToMenuWith({"2", "C"}), Stop::WaitingForKey);
  Rows afterChoice = rowsBelowLast(menuPrompt("2"));
  afterChoice.resize(2);
  EXPECT_EQ(afterChoice, (Rows{"Problem:", "What now?"}));
  // The menu is found right below the line that left the browser, so the screen is not cleared in
  // between.
  EXPECT_TRUE(isMenuHeading(rowsBelowLast("Your selection: C")));
}

TEST_F(ProgramTest, ExitFromTheBrowserShowsTheExitScreen) {
  EXPECT_EQ(runToMenuWith({"1", "N", "x", "never read"}), Stop::ProgramEnded);
  EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
  EXPECT_EQ(keys.keysWaiting(), 11u);
}

TEST_F(ProgramTest, ALineThatNamesNoCategoryWithProblemsShowsTheMenuAgainBelow) {
  // The lines give zero, negative numbers other than -1, infinities, numbers past the last
  // category, and 3, which is Gamma without problems. Of the fractions, 0.4 and 0.5 go to 0 and
  // 3.5 goes to the even 4, which the book does not have. "-0" is equal to 0 and is not taken for
  // the exit value.
  for (std::string typed : {"12", "1E39", "-1E39", "0", "", "abc", "-2", "3", "51", "0.5", "0.4", "3.5", "-0", " X"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    restart();
    EXPECT_EQ(runToMenuWith({typed}), Stop::WaitingForKey);
    // The first menu fills rows 1 to 10 of the cleared screen; the next one follows at once.
    std::string typedRow = menuPrompt(typed);
    typedRow.erase(typedRow.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows(10, 12), (Rows{typedRow, "", "This is the Test Quest hint section."}));
    // The second menu is as tall as the first and starts in row 11, which puts its prompt in row
    // 20.
    EXPECT_EQ(rows(20, 20), Rows{"Please enter selection:"});
  }
}

TEST_F(ProgramTest, TheTitleIsReadFromTheBooksStartOnceTheBannerIsUp) {
  {
    SCOPED_TRACE("the cursor left elsewhere before the start");
    // Reading two items moves the book's position past the title, so the run must go back to the
    // start to find it.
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
    // The same failure number as reading past the end of a book, here met on the very first item.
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
    // The bound keeps items[i + 1] inside the book, since the match below also takes the item
    // after it.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      // The item after a category's header is the first line of its first problem, which is what
      // the browser shows below "Problem:".
      if (items[i] == "-Chapter Eight") chapterEightQuestion = std::string(items[i + 1]);
    }
    // Without this, a header that is not found would leave an empty string as the expected
    // question.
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
    // The restart has put the test book back, so the shipped one is chosen again for each case.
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
