// The shipped book's figures and layout, item by item, and the catalogue the program builds from it.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "book/shipped_book.h"
#include "book_test_support.h"

namespace {

// Names without the header's dash. Both arrays count from 0, while the table's entries for the
// same chapters count from 1.
constexpr std::array<const char*, 9> kChapterNames{"Chapter One", "Chapter Two",   "Chapter Three",
                                                   "Chapter Four", "Chapter Five", "Chapter Six",
                                                   "Chapter Seven", "Chapter Eight", "Chapter Nine"};
constexpr std::array<int, 9> kProblemCounts{7, 6, 9, 9, 9, 9, 7, 7, 4};

// One question and its hint, each a paragraph already split into items, without the markers that
// ended them.
struct Problem {
  std::vector<std::string> question;
  std::vector<std::string> hint;
};

// header keeps its leading dash, as it stands in the list.
struct Chapter {
  std::string header;
  std::vector<Problem> problems;
};

// Reads the item list by its grammar; any item out of place fails the test.
std::vector<Chapter> chaptersOf(std::span<const HintItem> items) {
  std::vector<Chapter> chapters;
  std::size_t at = 1;
  // Takes items up to the marker, then steps over it, moving the shared position. A missing marker
  // lets the position run to size + 1, so the check of the end item after the main loop fails as
  // well.
  const auto textUpTo = [&](std::string_view marker) {
    std::vector<std::string> text;
    while (at < items.size() && items[at] != marker) {
      EXPECT_FALSE(items[at].starts_with('-') || items[at] == "*" || items[at] == "/" || items[at] == "$$$")
          << "marker or header \"" << items[at] << "\" at " << at << " where text was expected";
      text.emplace_back(items[at++]);
    }
    ++at;
    return text;
  };
  while (at < items.size() && items[at] != "$$$") {
    if (items[at].starts_with('-')) {
      chapters.push_back({std::string(items[at++]), {}});
    } else {
      EXPECT_FALSE(chapters.empty()) << "a problem before the first header";
      // The expectation above does not stop the function, and back() on an empty vector is
      // undefined, so it returns here.
      if (chapters.empty()) return chapters;
      Problem problem;
      problem.question = textUpTo("*");
      problem.hint = textUpTo("/");
      chapters.back().problems.push_back(std::move(problem));
    }
  }
  // The loop stops on the first "$$$", which must therefore be at size - 1. Items behind it, or a
  // list without it, fail here.
  EXPECT_EQ(at + 1, items.size()) << "the end item is the last item";
  return chapters;
}

TEST(ShippedBookTest, HasTheFiguresOfTheBook) {
  const std::span<const HintItem> items = shippedBook();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items.front().size(), 19u) << items.front();
  EXPECT_EQ(items.back(), "$$$");

  const std::vector<Chapter> chapters = chaptersOf(items);
  // Fatal, because the loop below uses the chapter's index in kChapterNames and kProblemCounts.
  ASSERT_EQ(chapters.size(), kChapterNames.size());
  int questionItems = 0, hintItems = 0;
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    SCOPED_TRACE(chapters[c].header);
    EXPECT_EQ(chapters[c].header, std::string("-") + kChapterNames[c]);
    EXPECT_EQ(static_cast<int>(chapters[c].problems.size()), kProblemCounts[c]);
    for (std::size_t p = 0; p < chapters[c].problems.size(); ++p) {
      SCOPED_TRACE(::testing::Message() << "problem " << p + 1);
      const Problem& problem = chapters[c].problems[p];
      EXPECT_GE(problem.question.size(), 1u);
      EXPECT_LE(problem.question.size(), 2u);
      EXPECT_LE(problem.hint.size(), 7u);
      questionItems += static_cast<int>(problem.question.size());
      hintItems += static_cast<int>(problem.hint.size());
    }
  }
  // The nine counts add up to 67 problems of one or two question items each, so 71 means that four
  // questions take two lines.
  EXPECT_EQ(questionItems, 71);
  EXPECT_EQ(hintItems, 263);
}

TEST(ShippedBookTest, EveryItemIsAShortLineOfPrintableAscii) {
  for (const HintItem item : shippedBook()) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(item.empty());
    EXPECT_LE(item.size(), 79u);
    EXPECT_FALSE(item.starts_with(' ') || item.ends_with(' '));
    // A byte above 127 fails whether char is signed or not: it is either negative or larger than
    // 126. The casts make the message show the byte's number instead of the character.
    for (const char c : item) EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

// The items as the book's first compiler laid them out, one a line: a change of the reader that
// moves a single blank of the shipped book fails here.
TEST(ShippedBookTest, ItemsAreTheSameByteForByte) {
  // Opened as binary so that the bytes arrive unchanged; getline then takes off the newline, and
  // one after the last line adds no extra item.
  std::ifstream in(std::string(BOOK_FIXTURES) + "/shipped_items.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  const std::vector<std::string> items(shippedBook().begin(), shippedBook().end());
  EXPECT_EQ(items, expected);
}

TEST(ShippedBookTest, NamesTheTwoStartUpPicturesInOrder) {
  const std::vector<std::string_view> pictures(shippedPictures().begin(), shippedPictures().end());
  EXPECT_EQ(pictures, (std::vector<std::string_view>{"brisel.bsv", "velmard.bsv"}));
}

// Question and hint are checked as separate paragraphs, so the last item of each may be short. An
// empty hint has no faults.
TEST(ShippedBookTest, EveryParagraphIsLaidOutForTheScreen) {
  for (const Chapter& chapter : chaptersOf(shippedBook())) {
    for (const Problem& problem : chapter.problems) {
      EXPECT_EQ(layoutFaults(problem.question), std::vector<std::string>{}) << chapter.header;
      EXPECT_EQ(layoutFaults(problem.hint), std::vector<std::string>{}) << chapter.header;
    }
  }
}

using ShippedCatalogueTest = BookTest;

TEST_F(ShippedCatalogueTest, StartsWithTheTitleThenChapterOne) {
  rewindBook();
  EXPECT_EQ(readItem(), std::string(shippedBook().front()));
  EXPECT_EQ(readItem(), "-Chapter One");
}

// The title is read before the scan, as in the program's start. Entry 0 stays 0 because the first
// item after the title is already a header, and the cursor is back at 0 afterwards.
TEST_F(ShippedCatalogueTest, ScanFindsTheNineChapters) {
  int categoryCount = 0;
  std::string lineItem;
  rewindBook();
  readItem();
  scanCatalogue(categoryCount, lineItem);
  ASSERT_EQ(categoryCount, 9);
  const CategoryTable& table = categoryTable();
  EXPECT_EQ(table.problemCount[0], 0);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(table.categoryName[i], kChapterNames[i - 1]);
    EXPECT_EQ(table.problemCount[i], kProblemCounts[i - 1]);
  }
  EXPECT_EQ(lineItem, "$$$");
  EXPECT_EQ(hintBook().cursor, 0u);
}

TEST_F(ShippedCatalogueTest, SeekProblemLandsOnTheQuestion) {
  int categoryCount = 0;
  std::string lineItem;
  scanCatalogue(categoryCount, lineItem);  // from the title: it is no header, so nothing changes
  const std::span<const HintItem> items = shippedBook();
  // The first header's position. Problem 1 needs no hint end, so the seek stops right behind it.
  const std::size_t header = 1;

  seekProblem(1, 1, lineItem);
  EXPECT_EQ(hintBook().cursor, header + 1);
  EXPECT_EQ(lineItem, "");

  seekProblem(1, 3, lineItem);
  // Finds the expected place independently of the seek: the comparison adds 1 for each "/", and
  // after ends up behind the second one, where problem 3 begins.
  std::size_t slashes = 0, after = header + 1;
  while (slashes < 2) slashes += items[after++] == "/";
  EXPECT_EQ(hintBook().cursor, after);
  EXPECT_EQ(lineItem, "/");

  // The last chapter has four problems, so this is the last of the book. Reading on to its "/"
  // must leave the end item as the next one, which shows that the seek did not stop a problem
  // early.
  seekProblem(9, 4, lineItem);
  EXPECT_NE(readItem(), "*") << "the last problem's question";
  std::string item;
  // If no "/" came, readItem would end the loop by throwing once the items ran out.
  while ((item = readItem()) != "/") {}
  EXPECT_EQ(readItem(), "$$$");
}

}  // namespace
