/*
 * Checks layOutParagraph, which breaks a paragraph into items of at most 79 characters and widens
 * the gaps of all but the last to fill that width. Fixed cases pin down where the extra blanks go
 * and what is refused with a fault; random paragraphs are then held against layoutFaults, a
 * separate statement of the same rule.
 */
#include <random>
#include <string>
#include <vector>

#include "book_compiler/book_source.h"
#include "book_test_support.h"

namespace {

using book_source::layOutParagraph;

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// In the middle gap case 74 letters and four gaps make 78, so one blank is left and goes to the
// third gap. Two words of 38 with one blank make 77; their single gap takes both missing blanks
// and becomes three wide. A last item keeps single gaps, and a paragraph of blanks gives no items.
TEST(LayoutTest, LaysOutParagraphsExactly) {
  const std::string x39 = repeated('x', 39), y38 = repeated('y', 38), z79 = repeated('z', 79);
  const struct {
    const char* what;
    std::string paragraph;
    std::vector<std::string> items;
  } cases[] = {
      {"short", "How do I  get   across?", {"How do I get across?"}},
      {"empty", "  ", {}},
      {"a first item that fills 79 with single gaps", x39 + " " + x39 + " last", {x39 + " " + x39, "last"}},
      {"one blank left over goes to the middle gap",
       "aaaa bbbb cccc dddd " + repeated('e', 58) + " next",
       {"aaaa bbbb cccc  dddd " + repeated('e', 58), "next"}},
      {"a blank left over per stretch: gaps 1, 5, 8 and 12 of 14",
       "he lost last winter. Then go and look for it along the river bank where the reeds",
       {"he lost  last winter. Then go  and look for it  along the river bank  where the", "reeds"}},
      {"two words share the whole width", y38 + " " + y38 + " " + y38,
       {y38 + "   " + y38, y38}},
      {"a word of exactly 79 needs no gap", z79 + " end", {z79, "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const book_source::Layout layout = layOutParagraph(c.paragraph);
    EXPECT_TRUE(layout.faults.empty());
    EXPECT_EQ(layout.items, c.items);
  }
}

// In the second case 70 + 1 + 9 is 80, one too many, so the first word stands alone and has no gap
// to take the nine missing blanks. As a last item it would be accepted, since that is not spread.
TEST(LayoutTest, RefusesWhatCannotBeLaidOut) {
  const struct {
    const char* what;
    std::string paragraph;
    std::string fault;
  } cases[] = {
      {"a word too long", "a " + repeated('w', 80), "word of 80 characters does not fit in an item (at most 79)"},
      {"one word that cannot be spread", repeated('v', 70) + " " + repeated('u', 9) + " more",
       "item \"" + repeated('v', 70) +
           "\" of one word cannot be spread to 79 characters (the next word does not fit after it)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(layOutParagraph(c.paragraph).faults, std::vector<std::string>{c.fault});
  }
}

// Random paragraphs of short words: every result keeps the rule that the shipped book is tested by.
TEST(LayoutTest, RandomParagraphsKeepTheLayoutRule) {
  // The seed is fixed so that a failure can be repeated. With words of at most 14 letters an item
  // is full at 65 characters or more, so it holds several words and has gaps to widen; no round
  // can run into a fault.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> wordLength(1, 14), wordCount(1, 90);
  for (int round = 0; round < 300; ++round) {
    std::string paragraph;
    const int words = wordCount(random);
    // Each word is followed by one blank, the last too, just as rejoined is built below, so the
    // two strings can be compared directly.
    for (int w = 0; w < words; ++w) paragraph += repeated(static_cast<char>('a' + w % 26), wordLength(random)) + " ";
    SCOPED_TRACE(paragraph);
    const book_source::Layout layout = layOutParagraph(paragraph);
    ASSERT_TRUE(layout.faults.empty());
    EXPECT_EQ(layoutFaults(layout.items), std::vector<std::string>{});
    std::string rejoined;
    for (const std::string& item : layout.items) {
      for (const std::string_view word : wordsOf(item)) rejoined += std::string(word) + " ";
    }
    EXPECT_EQ(rejoined, paragraph) << "no word lost, split or moved";
  }
}

}  // namespace
