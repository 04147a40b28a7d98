/*
 * Runs the whole viewer on an in-memory platform with scripted keys and picture files, then checks
 * the screen, the files read, the keys left over and the failure reported. The first group starts
 * the viewer's routine through the shared fixture: a test lays out files, types keys, runs, and
 * takes running out of keys as the sign that the viewer is waiting. Files and keys belong to the
 * current platform, so they have to be set up after each restart and before the run. The second
 * group starts complete programs, each on its own platform, and looks at their records from a
 * callback at the first wait, because the records are gone once the run ends.
 */
#include "viewer/program.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "screen/run_program.h"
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
  // Screen memory holds pairs of bytes, the character at the even index and its attribute at the
  // odd one, hence the step of two.
  ScreenMemory memory{};
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = static_cast<std::uint8_t>(character);
    memory[i + 1] = attribute;
  }
  return memory;
}

// The two pictures differ in both character and attribute, so comparing the whole memory tells
// which one is up and also catches wrong colours.
const ScreenMemory kGroupPicture = pictureOf('g', 0x1E);
const ScreenMemory kTitlePicture = pictureOf('t', 0x4F);

// Runs the program with the picture files that the test lays out on the in-memory platform.
class ProgramTest : public ViewerTest {
 protected:
  // The base class would start on the shipped book. This override starts on the small test book,
  // whose titles and categories the expected rows below spell out.
  void SetUp() override { restart(); }

  // The next row of a table of cases: a new run on `items` with no files.
  void restart(std::span<const HintItem> items = kTestBook) { ViewerTest::restart(items); }

  // The files live in `keys`, which a restart replaces with an empty platform, so a file written
  // before `restart` is lost.
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) { keys.holdFile(name, bytes); }
  void writePictures() {
    writeFile("brisel.bsv", makeScreenImage(kGroupPicture));
    writeFile("velmard.bsv", makeScreenImage(kTitlePicture));
  }
  // Types the three keys that lead to the menu, then `lines`, and runs the program.
  Stop runToMenuWith(const std::vector<std::string>& lines) {
    // The three keys must be typed ahead of the lines: one answers the title screen and one each
    // picture. Without them the first characters of the first line would be used up on the way to
    // the menu.
    writePictures();
    keys.typeText("abc");
    for (const std::string& line : lines) keys.typeLine(line);
    return run([] { runViewer(); });
  }
  static std::string menuPrompt(const std::string& typed) { return "Please enter selection: " + typed; }
  // The size is checked first because `rowsBelowLast` gives no rows at all when it does not find
  // its line.
  static bool isMenuHeading(const Rows& rows) {
    return rows.size() >= 2 && rows[0].empty() && rows[1] == "This is the Test Quest hint section.";
  }
};

// Each step repeats the start with one more key than the step before, so the run stops one screen
// further on.
TEST_F(ProgramTest, ThreeKeysLeadFromTheTitleScreenThroughBothPicturesToTheMenu) {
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
    // With no key left over, the screen looked at below is the one reached by the last key of the
    // step, not an earlier one.
    EXPECT_EQ(keys.keysWaiting(), 0u);
    EXPECT_EQ(keys.filesRead(), step.filesRead);
    const ScreenMemory& screen = textScreen().memory;
    if (step.shows == "title screen") {
      EXPECT_EQ(rows(1, 6), Rows(kIntroLogo.begin(), kIntroLogo.end()));
      EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
      EXPECT_EQ(rows(15, 15), Rows{std::string(28, ' ') + "Coded by Korvasin/BQD"});
      // The catalogue is scanned only once the title screen has been answered.
      EXPECT_EQ(viewerState().categoryCount, 0);
    } else if (step.shows == "group picture") {
      // By now the scan has run as well: the count of 3 includes Gamma, which has no problems.
      EXPECT_EQ(screen, kGroupPicture);
      EXPECT_EQ(viewerState().categoryCount, 3);
    } else if (step.shows == "title picture") {
      EXPECT_EQ(screen, kTitlePicture);
    } else {
      EXPECT_EQ(rows(1, 3), (Rows{"", "This is the Test Quest hint section.",
                                  "Please select the area in which you are having trouble."}));
      // Rows 12 to 25 are 14 rows, joined by 13 line feeds. A text of nothing but line feeds
      // therefore means that all 14 are blank and that no part of the title picture is left there.
      EXPECT_EQ(screenText(screen, 12, 25), std::string(13, '\n'));  // cleared below the menu
      EXPECT_EQ(viewerState().gameKey, "velmard");
      EXPECT_EQ(viewerState().title, "Test Quest");
    }
  }
}

// Four keys are typed, one more than a full start needs, and those left over show how far the
// program came. With the title picture missing it takes "a" and "b", so 4 - 2 = 2 keys are still
// waiting.
TEST_F(ProgramTest, APictureThatCannotBeShownEndsTheProgramWithItsFailure) {
  // The file exists but holds plain text, which separates failure 54 from failure 53 for a file
  // that is absent. In its row the title picture is missing too, yet the first failure is the one
  // reported.
  const std::vector<std::uint8_t> notAnImage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  const struct {
    std::string situation;
    bool groupPicture, titlePicture;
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
      // Empty `groupBytes` stands for the proper picture, so a row of this table cannot ask for a
      // group file of zero length.
      writeFile("brisel.bsv", c.groupBytes.empty() ? makeScreenImage(kGroupPicture) : c.groupBytes);
    }
    if (c.titlePicture) writeFile("velmard.bsv", makeScreenImage(kTitlePicture));
    keys.typeText("abcd");
    EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), c.failure);
    EXPECT_EQ(keys.keysWaiting(), static_cast<std::size_t>(4 - c.keysTaken));
    EXPECT_EQ(keys.filesRead(), c.filesRead);
    // Only the row that takes two keys has got past the group picture. In the others the program
    // ends while the title screen is still up.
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
  std::function<void()> atFirstWait;
  void sleepUntilKey() override {
    // The function is taken out of the member before it is called, so it runs once even if the
    // viewer waits again. The base class waits afterwards and so finds the keys that the function
    // has typed.
    if (atFirstWait) std::exchange(atFirstWait, nullptr)();
    MemoryPlatform::sleepUntilKey();
  }
};

// Changes a picture file while the title screen waits. If the viewer loaded its pictures at the
// start, the old group picture would appear instead of the replacement.
TEST_F(ProgramTest, APictureReplacedWhileTheTitleWaitsIsShownAsItIsThen) {
  const ScreenMemory replaced = pictureOf('r', 0x2A);
  ChangingPlatform platform;
  platform.holdFile("brisel.bsv", makeScreenImage(kGroupPicture));
  platform.holdFile("velmard.bsv", makeScreenImage(kTitlePicture));
  platform.atFirstWait = [&] {
    EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
    EXPECT_TRUE(platform.filesRead().empty()) << "no picture is read before its key";
    // Holding a file under the same name replaces the earlier one. The key is typed only after
    // that, so the viewer cannot go on before the new picture is in place.
    platform.holdFile("brisel.bsv", makeScreenImage(replaced));
    platform.typeText("a");
  };
  // The screen moves to the local platform, so the files and keys of this test have to be given to
  // `platform`; those in `keys` would not reach the viewer.
  showOn(platform);
  EXPECT_EQ(run([] { runViewer(); }), Stop::WaitingForKey);
  EXPECT_EQ(textScreen().memory, replaced);
}

TEST_F(ProgramTest, ATitleTooLongToCentreEndsTheProgramBeforeTheScan) {
  // The banner puts 20 characters, "Quorvel Service for ", before the title, so 59 more make a
  // line of 79.
  const std::string title(59, 'T');
  const std::vector<HintItem> book = {title, "-Alpha", "Q", "*", "/", "$$$"};
  restart(book);
  writePictures();
  keys.typeText("abc");
  EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
  EXPECT_EQ(reportedFailure(), 5);
  // A count of 0 and three untouched keys place the failure before both the scan and the first
  // wait.
  EXPECT_EQ(viewerState().categoryCount, 0);
  EXPECT_EQ(keys.keysWaiting(), 3u);
}

TEST_F(ProgramTest, ExitFromTheMenuShowsTheExitScreen) {
  // The exit is chosen by letter in either case or by the number -1. "&HFFFF" is the same number
  // written as its sixteen-bit pattern.
  for (std::string typed : {"X", "x", "-1", "&HFFFF"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    restart();
    EXPECT_EQ(runToMenuWith({typed, "never read"}), Stop::ProgramEnded);
    EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
    // An exit and a failure both count as `ProgramEnded`, so the absence of a report is what tells
    // them apart.
    EXPECT_EQ(reportedFailure(), 0);
    // "never read" has 10 characters and its Enter makes 11, so the whole second line is still
    // waiting after the exit.
    EXPECT_EQ(keys.keysWaiting(), 11u);
  }
}

// Category 2 is Beta, so its only question has to follow the prompt. "C" then brings the menu back
// below the browser's text.
TEST_F(ProgramTest, TheChosenCategoryIsBrowsedAndCategorySelectionShowsTheMenuBelow) {
  EXPECT_EQ(runToMenuWith({"2", "C"}), Stop::WaitingForKey);
  Rows afterChoice = rowsBelowLast(menuPrompt("2"));
  // Only the first two rows matter. Should there be fewer, `resize` adds empty ones and the
  // comparison fails instead of reading past the end.
  afterChoice.resize(2);
  EXPECT_EQ(afterChoice, (Rows{"Problem:", "What now?"}));
  EXPECT_TRUE(isMenuHeading(rowsBelowLast("Your selection: C")));
}

TEST_F(ProgramTest, ExitFromTheBrowserShowsTheExitScreen) {
  // Goes one problem further before leaving, so the exit is taken from inside the browser and not
  // from the menu.
  EXPECT_EQ(runToMenuWith({"1", "N", "x", "never read"}), Stop::ProgramEnded);
  EXPECT_EQ(rows(1, 1), Rows{std::string(kExitLogo[0])});
  EXPECT_EQ(keys.keysWaiting(), 11u);
}

TEST_F(ProgramTest, ALineThatNamesNoCategoryWithProblemsShowsTheMenuAgainBelow) {
  // The rows cover several ways to miss: 3 is Gamma, which exists but has no problems; 3.5 goes to
  // the even 4, past the last category; 0.5 goes to 0; 1E39 is beyond the range of a float; and "
  // X" is no exit because of its leading blank.
  for (std::string typed : {"12", "1E39", "-1E39", "0", "", "abc", "-2", "3", "51", "0.5", "0.4", "3.5", "-0", " X"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    restart();
    EXPECT_EQ(runToMenuWith({typed}), Stop::WaitingForKey);
    // The first menu fills rows 1 to 10 of the cleared screen; the next one follows at once.
    std::string typedRow = menuPrompt(typed);
    // Rows are read from the screen without trailing blanks, so the expected row must lose them
    // too. For an empty line the prompt's own last blank goes.
    typedRow.erase(typedRow.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows(10, 12), (Rows{typedRow, "", "This is the Test Quest hint section."}));
    // The first menu has its heading in row 2 and its prompt in row 10. The second heading is in
    // row 12, so its prompt falls in row 20, still without scrolling.
    EXPECT_EQ(rows(20, 20), Rows{"Please enter selection:"});
  }
}

TEST_F(ProgramTest, TheTitleIsReadFromTheBooksStartOnceTheBannerIsUp) {
  {
    SCOPED_TRACE("the cursor left elsewhere before the start");
    // Two reads leave the cursor at the third item, "Where is the key?". The viewer would show
    // that as its title if it did not go back to the start of the book.
    readItem();
    readItem();
    EXPECT_EQ(run([] { runViewer(); }), Stop::WaitingForKey);
    EXPECT_EQ(viewerState().title, "Test Quest");
    EXPECT_EQ(rows(12, 12), Rows{std::string(24, ' ') + "Quorvel Service for Test Quest"});
  }
  {
    SCOPED_TRACE("a book without items: the banner is up when its title cannot be read");
    static const std::vector<HintItem> kNoItems;
    restart(kNoItems);
    keys.typeText("abc");
    EXPECT_EQ(run([] { runViewer(); }), Stop::ProgramEnded);
    EXPECT_EQ(reportedFailure(), 4);
    EXPECT_EQ(rows(1, 6), Rows(kIntroLogo.begin(), kIntroLogo.end()));
    // No key is taken, so the failure comes before the title screen waits for an answer.
    EXPECT_EQ(keys.keysWaiting(), 3u);
  }
}

// The runs of the viewer's program, as the terminal, the page and the first screen tool start them:
// each on a platform of its own, from fresh records of every layer, none left behind. The page starts
// the same program again after each end; a run on another book reads that book and its pictures.
class ViewerRuns : public ::testing::Test {
 protected:
  // What a run's records hold when it first waits for a key, on the title screen.
  struct AtTitle {
    std::string title, typedCommand;
    // The starting numbers are ones that a fresh run does not hold, so the checks fail if the
    // first run never reached its callback.
    int categoryCount = -1, currentProblem = -1, cursor = -1, namedCategories = -1;
    float selection = -1, currentCategory = -1;
    const HintItem* items = nullptr;
    Rows rowsBelowTitle;
    std::size_t hintedProblems = 99;
  };

  // Runs `program` with `lines` typed after the keys that lead to the menu; its records are looked at
  // when it first waits. Gives the rows of the last screen, from the menu prompt's row up.
  Rows runWith(const Program& program, const std::vector<std::string>& pictures, const std::vector<std::string>& lines) {
    ChangingPlatform platform;
    for (const std::string& picture : pictures) platform.holdFile(picture, makeScreenImage(kGroupPicture));
    platform.atFirstWait = [&] {
      const ViewerState& state = viewerState();
      // The values follow the order in which AtTitle declares its members. The 0 is for
      // `namedCategories`, which the loop below counts up, one for each name that is not empty.
      atTitle = {state.title, state.typedCommand, state.categoryCount, state.currentProblem,
                 static_cast<int>(hintBook().cursor), 0, state.selection, state.currentCategory,
                 hintBook().items.data(), splitLines(screenText(textScreen().memory, 16, 25)),
                 state.hintStepsShown.size()};
      for (const std::string& name : categoryTable().categoryName) atTitle.namedCategories += !name.empty();
      // One key answers the title screen and one more each picture: three keys for two pictures,
      // two for one.
      platform.typeText(std::string(1 + pictures.size(), 'k'));
      for (const std::string& line : lines) platform.typeLine(line);
    };
    // The run is meant to stop by running out of keys, so `lines` must not lead to an exit or a
    // failure.
    EXPECT_THROW(runProgram(platform, program), ScriptExhausted);
    EXPECT_EQ(platform.filesRead(), pictures);
    // Each accessor throws when its layer has no record, which shows that the run took all four
    // down again.
    for (const auto& leftBehind : std::initializer_list<std::function<void()>>{
             [] { textScreen(); }, [] { hintBook(); }, [] { categoryTable(); }, [] { viewerState(); }}) {
      EXPECT_THROW(leftBehind(), std::logic_error) << "a record outlived its run";
    }
    // The screen's record is gone by now, so the last picture comes from what the platform was
    // given to present.
    return splitLines(screenText(platform.lastPresented()));
  }

  void expectFreshAtTitle(const std::string& title, std::span<const HintItem> book) {
    EXPECT_EQ(atTitle.title, title);
    // Compares addresses, not contents: the run must use the caller's items in place, so `book`
    // has to be the very storage the program was made from.
    EXPECT_EQ(atTitle.items, book.data()) << "the run reads the book it was given";
    EXPECT_EQ(atTitle.cursor, 1) << "just past the title";
    EXPECT_EQ(atTitle.typedCommand, "");
    EXPECT_EQ(atTitle.selection, 0);
    EXPECT_EQ(atTitle.currentCategory, 0);
    EXPECT_EQ(atTitle.currentProblem, 0);
    EXPECT_EQ(atTitle.categoryCount, 0);
    EXPECT_EQ(atTitle.namedCategories, 0) << "the catalogue is empty until the run's scan";
    // The snapshot took rows 16 to 25, which are ten rows.
    EXPECT_EQ(atTitle.rowsBelowTitle, Rows(10, "")) << "nothing of an earlier screen";
    EXPECT_EQ(atTitle.hintedProblems, 0u) << "no hint's steps counted as shown";
  }

  static bool lists(const Rows& screen, const std::string& row) {
    // The whole row has to match, including the blanks at its start.
    return std::find(screen.begin(), screen.end(), row) != screen.end();
  }

  // Overwritten by each run, so check it before the next `runWith`.
  AtTitle atTitle;
};

TEST_F(ViewerRuns, EachRunStartsFromFreshStateAndReadsItsOwnBook) {
  const std::vector<std::string> shippedPictures = {"brisel.bsv", "velmard.bsv"};
  ASSERT_EQ(shippedViewerBook().pictures, shippedPictures);
  // One program value serves the first two runs, so state kept inside it would show up in the
  // second.
  const Program program = viewerProgram(ViewerBook{kTestBook, shippedPictures});
  {
    SCOPED_TRACE("the first run, left in the second problem of Alpha after a hint");
    // Choosing a category, taking a hint and moving on changes the selection, the problem, the
    // typed command and the hint steps, so the next run has something to inherit if a record is
    // not made afresh.
    const Rows screen = runWith(program, shippedPictures, {"1", "H", "N"});
    expectFreshAtTitle("Test Quest", kTestBook);
    EXPECT_TRUE(lists(screen, "Your selection: N"));
  }
  {
    SCOPED_TRACE("the same program again, as the page starts it after an end");
    const Rows screen = runWith(program, shippedPictures, {});
    expectFreshAtTitle("Test Quest", kTestBook);
    EXPECT_TRUE(lists(screen, "   3 ... Gamma"));
    EXPECT_FALSE(lists(screen, "Your selection: N"));
  }
  {
    SCOPED_TRACE("a run on another book, with one picture of its own");
    static const std::vector<HintItem> kOtherBook = {"Other Saga", "-Delta", "Why?", "*", "Because.", "/", "$$$"};
    const Rows screen = runWith(viewerProgram(ViewerBook{kOtherBook, {"other.bsv"}}), {"other.bsv"}, {"1"});
    expectFreshAtTitle("Other Saga", kOtherBook);
    EXPECT_TRUE(lists(screen, "   1 ... Delta"));
    EXPECT_TRUE(lists(screen, "Why?"));
    for (const char* earlier : {"   2 ... Beta", "   3 ... Gamma", "This is the Test Quest hint section."}) {
      EXPECT_FALSE(lists(screen, earlier)) << earlier;
    }
  }
}

// The shipped book has nine chapters, so a half above the ninth names none, while one below it names
// the even neighbour.
TEST_F(ProgramTest, InTheShippedBookAHalfPicksTheEvenChapterOrNone) {
  // 8.5 goes down to 8 and 7.5 goes up to 8, so both open Chapter Eight. 9.5 goes up to 10 and
  // must act just like a typed 10, which is past the last chapter.
  std::string chapterEightQuestion;
  std::string title;
  {
    const std::span<const HintItem> items = shippedBook();
    title = std::string(items[0]);
    // The bound leaves out the last item, since the item after a heading is read as that chapter's
    // first question.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i] == "-Chapter Eight") chapterEightQuestion = std::string(items[i + 1]);
    }
    // Stops here if the heading is not found; otherwise the cases would look for an empty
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
    restart(shippedBook());
    EXPECT_EQ(runToMenuWith({c.typed}), Stop::WaitingForKey);
    EXPECT_EQ(viewerState().categoryCount, 9);
    Rows below = rowsBelowLast(menuPrompt(c.typed));
    below.resize(2);
    EXPECT_EQ(below, c.firstRowsBelow);
    EXPECT_EQ(reportedFailure(), 0);
  }
}

}  // namespace
