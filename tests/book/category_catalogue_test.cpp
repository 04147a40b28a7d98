/*
 * Checks the catalogue that a scan builds from a book, and the seeks that move the book's cursor
 * by it. Apart from the rounding test, the cases lay out a small book, scan it in a run of its
 * own, then compare the run's CategoryTable or the place where seekCategory and seekProblem leave
 * the cursor and lineItem. Table and cursor belong to the current run, so the scan has to come
 * before a seek. Positions count from 0, and the cursor is the position of the next item to be
 * read.
 */
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "book_test_support.h"

namespace {

class CatalogueTest : public BookTest {
 protected:
  // A run of `items` laid out the way the start-up sequence meets it: rewound, title read, then scanned.
  void scanFromStart(std::span<const HintItem> items, int& categoryCount, std::string& lineItem) {
    // startRun replaces screen, book and table, so no names are left from the case before. The
    // single readItem then takes the title, which keeps a title such as "-A" from being counted as
    // a category.
    startRun(items);
    rewindBook();
    readItem();
    scanCatalogue(categoryCount, lineItem);
  }
};

// Entries run from 0 to 50, and -1 stands for a number outside them. A half goes to the even
// neighbour: 2.5 gives 2, 3.5 gives 4, and 50.5 still gives 50, while 50.6 goes to 51 and so gives
// -1. At the low end -0.5 gives 0 and -0.6 gives -1.
TEST(CategoryIndexTest, PicksTheNearestEntryWithHalvesToEven) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    float category;
    int entry;
  } cases[] = {
      {1, 1},     {2.4f, 2},   {2.5f, 2},  {2.7f, 3},  {3.5f, 4},       {1.5f, 2},      {0, 0},
      {0.5f, 0},  {-0.4f, 0},  {-0.5f, 0}, {-0.6f, -1}, {-1, -1},       {49.5f, 50},    {50.4f, 50},
      {50.5f, 50}, {50.6f, -1}, {51, -1},  {1e30f, -1}, {-1e30f, -1},   {kInfinity, -1}, {-kInfinity, -1},
      {kNaN, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(categoryIndex(c.category), c.entry);
  }
}

// One book and the table expected from it. counts is one longer than names, because entry 0 takes
// the questions before the first header.
struct ScanCase {
  const char* what;
  std::vector<HintItem> book;
  std::vector<std::string> names;  // entries 1 to categoryCount
  std::vector<int> counts;         // entries 0 to categoryCount
};

// A question counts at its "*", for the latest header before it. With "-one" inside a hint the "*"
// has already gone to A, so A gets 1 and one gets 0, although the "/" comes later. Markers match
// whole items: " *" and "* " count nothing.
TEST_F(CatalogueTest, ScanFillsNamesAndCounts) {
  const ScanCase cases[] = {
      {"title and end item only", {"T", "$$$"}, {}, {0}},
      {"one category", {"T", "-A", "q", "*", "h", "/", "q", "*", "/", "$$$"}, {"A"}, {0, 2}},
      {"questions before the first header", {"T", "q", "*", "/", "-A", "q", "*", "/", "$$$"}, {"A"}, {1, 1}},
      {"a header that is only a dash", {"T", "-", "q", "*", "/", "$$$"}, {""}, {0, 1}},
      {"headers followed by a header or the end item",
       {"T", "-A", "-B", "q", "*", "/", "-C", "$$$"},
       {"A", "B", "C"},
       {0, 0, 1, 0}},
      {"two categories with one name",
       {"T", "-A", "q", "*", "/", "-A", "q", "*", "/", "q", "*", "/", "$$$"},
       {"A", "A"},
       {0, 1, 2}},
      {"a dash item inside a hint starts a category",
       {"T", "-A", "q", "*", "-one", "/", "$$$"},
       {"A", "one"},
       {0, 1, 0}},
      {"markers with blanks are text", {"T", "-A", "q", " *", "* ", "*", "/ ", "/", " $$$", "$$$"}, {"A"}, {0, 1}},
      {"step breaks are read past like text", {"T", "-A", "q", "*", "h1", "+", "h2", "/", "q", "*", "+", "/", "$$$"},
       {"A"}, {0, 2}},
      {"nothing after the first end item is read", {"T", "-A", "q", "*", "/", "$$$", "-B", "*", "$$$"}, {"A"}, {0, 1}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Values no scan should leave, so that an output left unwritten shows even where 0 categories
    // are expected.
    int categoryCount = -1;
    std::string lineItem = "stale";
    scanFromStart(c.book, categoryCount, lineItem);

    EXPECT_EQ(lineItem, "$$$");
    ASSERT_EQ(categoryCount, static_cast<int>(c.names.size()));
    const CategoryTable& table = categoryTable();
    for (int i = 1; i <= categoryCount; ++i) EXPECT_EQ(table.categoryName[i], c.names[i - 1]) << "entry " << i;
    for (int i = 0; i <= categoryCount; ++i) EXPECT_EQ(table.problemCount[i], c.counts[i]) << "entry " << i;
    for (int i = categoryCount + 1; i <= kMaxCategories; ++i) {
      EXPECT_EQ(table.categoryName[i], "") << "entry " << i;
      EXPECT_EQ(table.problemCount[i], 0) << "entry " << i;
    }
    EXPECT_EQ(readItem(), "T") << "the scan rewinds the book";
  }
}

// Chapter i has i % 3 + 1 problems: 3 for chapter 50, then 1 and 2 for the two headers too many.
// If their questions were added to the last entry, it would hold 6 instead of 3.
TEST_F(CatalogueTest, ScanStoresFiftyHeadersAndIgnoresTheRest) {
  std::vector<std::string> texts{"T"};
  for (int i = 1; i <= 52; ++i) {
    texts.push_back("-C" + std::to_string(i));
    for (int p = 0; p < i % 3 + 1; ++p) texts.insert(texts.end(), {"q", "*", "/"});
  }
  texts.push_back("$$$");
  const std::vector<HintItem> items(texts.begin(), texts.end());
  int categoryCount = 0;
  std::string lineItem;
  scanFromStart(items, categoryCount, lineItem);

  EXPECT_EQ(categoryCount, kMaxCategories);
  const CategoryTable& table = categoryTable();
  EXPECT_EQ(table.problemCount[0], 0);
  for (int i = 1; i <= kMaxCategories; ++i) {
    EXPECT_EQ(table.categoryName[i], 'C' + std::to_string(i));
    EXPECT_EQ(table.problemCount[i], i % 3 + 1) << "entry " << i;
  }
}

// The scan stops at "$$$", not at the end of the list, so after these five items it asks for a
// sixth and that read fails.
TEST_F(CatalogueTest, ScanOfABookWithoutEndItemIsFailureFour) {
  constexpr std::array<HintItem, 5> kNoEnd{"T", "-A", "q", "*", "/"};
  int categoryCount = 0;
  std::string lineItem;
  expectFailure(kFailureOutOfItems, [&] { scanFromStart(kNoEnd, categoryCount, lineItem); });
}

// Positions:                                 0        1         2        3    4        5    6
constexpr std::array<HintItem, 28> kSeekBook{"Title", "-Alpha", "a1 q", "*", "a1 h", "/", "a2 q",
                                             // 7  8    9       10   11   12       13      14   15
                                             "*", "/", "a3 q", "*", "/", "-Beta", "b1 q", "*", "/",
                                             // 16      17      18   19   20       21      22   23
                                             "-Gamma", "g1 q", "*", "/", "-Delta", "d1 q", "*", "/",
                                             // 24      25      26   27
                                             "-Alpha", "e1 q", "*", "$$$"};

class SeekTest : public CatalogueTest {
 protected:
  // The base SetUp starts a run on the shipped book, which scanFromStart replaces. The entries
  // become Alpha, Beta, Gamma, Delta and Alpha again; if the count differs, the fatal assertion
  // keeps the test body from running.
  void SetUp() override {
    CatalogueTest::SetUp();
    int categoryCount = 0;
    std::string lineItem;
    scanFromStart(kSeekBook, categoryCount, lineItem);
    ASSERT_EQ(categoryCount, 5);
  }
};

// Category 2.7 goes to entry 3, Gamma, whose header is at 16, so the cursor is 17. Nothing rewinds
// between the cases, and the last one goes back from 21 to 2: a seek must not depend on where the
// cursor was.
TEST_F(SeekTest, SeekCategoryStopsRightAfterTheFirstMatchingHeader) {
  const struct {
    float category;
    std::size_t cursor;
  } cases[] = {{1, 2}, {2, 13}, {2.5f, 13}, {2.4f, 13}, {2.7f, 17}, {3.5f, 21}, {4, 21}, {5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    std::string lineItem = "stale";
    seekCategory(c.category, lineItem);
    EXPECT_EQ(hintBook().cursor, c.cursor);
    EXPECT_EQ(lineItem, kSeekBook[c.cursor - 1]);
  }
}

// Problem n lies behind n - 1 hint ends after the header. Problem 3 of Alpha passes those at 5 and
// 8 and stops at 9; problem 5 needs a fourth, finds it at 15 in Beta, and stops at 16. For 1 and
// below none is passed and lineItem is emptied.
TEST_F(SeekTest, SeekProblemStopsAfterTheProblemsBeforeIt) {
  const struct {
    float category;
    int problem;
    std::size_t cursor;
    std::string lineItem;
  } cases[] = {
      {1, 1, 2, ""},       // nothing read after the header
      {1, 0, 2, ""},       {1, -3, 2, ""},
      {1, 2, 6, "/"},      {1, 3, 9, "/"},
      {1, 4, 12, "/"},     // past the count: on the next header
      {1, 5, 16, "/"},     // further: the header is read past like text
      {2.5f, 1, 13, ""},   {3.5f, 1, 21, ""},
      {5, 2, 6, "/"},      // the second Alpha is never found
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "category " << c.category << " problem " << c.problem);
    std::string lineItem = "stale";
    seekProblem(c.category, c.problem, lineItem);
    EXPECT_EQ(hintBook().cursor, c.cursor);
    EXPECT_EQ(lineItem, c.lineItem);
  }
}

// The "+" items end no problem, so problem 2 starts behind the "/" at 9. q3 has no "*" and is not
// counted, yet problem 3 is found at 14: the seek goes by hint ends, not by the count.
TEST_F(CatalogueTest, SeekProblemReadsAHintsStepBreaksPastLikeText) {
  // Positions:                                0    1     2    3    4     5    6     7    8    9    10   11
  constexpr std::array<HintItem, 16> kLadders{"T", "-A", "q1", "*", "s1", "+", "s2", "+", "s3", "/", "q2", "*",
                                              // 12  13   14   15
                                              "+", "/", "q3", "$$$"};
  int categoryCount = 0;
  std::string lineItem;
  scanFromStart(kLadders, categoryCount, lineItem);
  ASSERT_EQ(categoryTable().problemCount[1], 2);
  for (const auto& [problem, cursor] : {std::pair{2, std::size_t{10}}, std::pair{3, std::size_t{14}}}) {
    SCOPED_TRACE(problem);
    seekProblem(1, problem, lineItem);
    EXPECT_EQ(hintBook().cursor, cursor);
    EXPECT_EQ(lineItem, "/");
  }
}

// Problem 3 of Delta needs two hint ends after the header at 20. There is one, at 23; the last
// chapter has no "/", and "$$$" does not stop the seek, so the items run out.
TEST_F(SeekTest, AProblemPastTheLastOfTheBookIsFailureFour) {
  std::string lineItem;
  expectFailure(kFailureOutOfItems, [&] { seekProblem(4, 3, lineItem); });
}

// Five categories leave entry 6 with its empty name, so the header looked for is a lone dash,
// which kSeekBook does not have.
TEST_F(SeekTest, ACategoryWithAnUnsetNameIsFailureFourWhenNoHeaderIsOnlyADash) {
  std::string lineItem;
  expectFailure(kFailureOutOfItems, [&] { seekCategory(6, lineItem); });
}

// The title item is read and compared like any other, so a title that looks like a header is found.
TEST_F(CatalogueTest, SeeksCompareTheTitleItemToo) {
  constexpr std::array<HintItem, 7> kBook{"-A", "-A", "q", "*", "h", "/", "$$$"};
  int categoryCount = 0;
  std::string lineItem;
  scanFromStart(kBook, categoryCount, lineItem);
  // The scan starts behind the title and counts one category, but a seek starts at item 0 and
  // takes the title for that header. Problem 1 therefore leaves the cursor at 1, and problem 2
  // passes the "/" at 5.
  ASSERT_EQ(categoryCount, 1);
  const struct {
    int problem;
    std::size_t cursor;
  } cases[] = {{1, 1}, {2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    seekProblem(1, c.problem, lineItem);
    EXPECT_EQ(hintBook().cursor, c.cursor);
  }
}

TEST_F(CatalogueTest, UnsetNamesFindTheFirstHeaderThatIsOnlyADash) {
  constexpr std::array<HintItem, 10> kBook{"T", "-A", "q", "*", "/", "-", "q", "*", "/", "$$$"};
  int categoryCount = 0;
  std::string lineItem;
  scanFromStart(kBook, categoryCount, lineItem);
  ASSERT_EQ(categoryCount, 2);
  // Entry 2 is empty because its header is "-", entries 3 and 50 because no header filled them; a
  // search by name cannot tell them apart.
  for (const float category : {2.0f, 3.0f, 50.0f}) {
    SCOPED_TRACE(category);
    seekCategory(category, lineItem);
    EXPECT_EQ(hintBook().cursor, 6u);
  }
}

// Where a seek leaves the book, or that it ended the program.
struct SeekEnd {
  bool failed = false;
  std::size_t cursor = 0;
  std::string lineItem;

  // Both sides leave cursor and lineItem at their defaults on failure, so two failures compare
  // equal.
  bool operator==(const SeekEnd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SeekEnd& end) {
  return end.failed ? out << "failure" : out << "cursor " << end.cursor << " after \"" << end.lineItem << "\"";
}

// The seek as the plain forward reads make it: from the first item, up to the first header of the
// name, then past (problem - 1) hint ends, failing where the items run out.
SeekEnd readForward(std::span<const HintItem> items, const std::string& name, int problem) {
  const std::string header = headerItem(name);
  std::size_t cursor = 0;
  std::string lineItem;
  while (lineItem != header) {
    if (cursor == items.size()) return {true, 0, ""};
    lineItem = items[cursor++];
  }
  // Cleared so that problem 1 and below, for which the loop does not run, report no item instead
  // of the header.
  lineItem.clear();
  for (int passed = 1; passed < problem;) {
    if (cursor == items.size()) return {true, 0, ""};
    lineItem = items[cursor++];
    if (lineItem == kHintEnd) ++passed;
  }
  return {false, cursor, lineItem};
}

// The seeks keep notes from the scan; wherever they go, they must land where the forward reads land.
// Two books of 57 chapters: more than the table holds, a title that is a later chapter's header, a
// name used twice, empty chapters, hint ends before the first chapter and after the end item; one
// with a header that is only a dash after the end item, which the unset names find, one without.
TEST_F(CatalogueTest, EverySeekOfABookOfManyChaptersLandsWhereTheForwardReadsDo) {
  for (const bool dashHeader : {false, true}) {
    SCOPED_TRACE(dashHeader ? "with a dash header after the end" : "without a dash header");
    std::vector<std::string> texts{"-C7", "q", "*", "h", "/"};
    for (int chapter = 1; chapter <= 57; ++chapter) {
      // Category 12 shares the name C3 and must land in chapter 3. chapter % 5 leaves chapters 5,
      // 10 and so on empty, so a seek there counts on into the chapters behind them.
      texts.push_back(chapter == 12 ? "-C3" : "-C" + std::to_string(chapter));
      for (int problem = 0; problem < chapter % 5; ++problem) texts.insert(texts.end(), {"q", "*", "h", "h", "/"});
    }
    texts.push_back("$$$");
    if (dashHeader) texts.insert(texts.end(), {"-", "q", "*", "/", "q", "*", "/"});
    texts.insert(texts.end(), {"-C60", "q", "*", "/", "$$$"});
    const std::vector<HintItem> items(texts.begin(), texts.end());
    int categoryCount = 0;
    std::string lineItem;
    scanFromStart(items, categoryCount, lineItem);
    ASSERT_EQ(categoryCount, kMaxCategories);

    // Category 0 has an empty name. With the dash header three hint ends follow that header, so
    // its problems up to 4 land and those from 5 on fail; without it they all fail. 25 and 50 are
    // empty chapters, and 49.5 goes to 50.
    for (const float category : {0.0f, 1.0f, 2.5f, 3.0f, 7.0f, 12.0f, 13.4f, 25.0f, 49.0f, 49.5f, 50.0f}) {
      const int entry = categoryIndex(category);
      const std::string name = entry >= 1 ? categoryTable().categoryName[entry] : std::string{};
      for (int problem = -1; problem <= 12; ++problem) {
        SCOPED_TRACE(::testing::Message() << "category " << category << " problem " << problem);
        SeekEnd seek;
        lineItem = "stale";
        // The run goes on after a failed seek, so the next one must land right even though the
        // items have just run out.
        try {
          seekProblem(category, problem, lineItem);
          seek = {false, hintBook().cursor, lineItem};
        } catch (const ProgramEnd&) {
          seek.failed = true;
        }
        EXPECT_EQ(seek, readForward(items, name, problem));
      }
    }
  }
}

}  // namespace
