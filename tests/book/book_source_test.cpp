// The book's reader on sources held in memory: each fault at its line and column, the characters it
// takes (UTF-8 to code page 437, tabs, CRLF), the pictures, and what a good reading gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/book_source.h"

namespace {

using book_source::readBookSource;

std::vector<std::string> faultsOf(std::string_view source) {
  const book_source::Reading reading = readBookSource(source);
  std::vector<std::string> faults;
  for (const book_source::Fault& fault : reading.faults) {
    faults.push_back(std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " + fault.message);
  }
  // Holds only while the reader keeps all the faults it counts, so this helper does not suit a
  // source with more faults than the reader's cap; the test of the huge file calls readBookSource
  // itself.
  EXPECT_EQ(reading.faultCount, reading.faults.size());
  return faults;
}

// A good book around `problem`, which is line 3 on.
std::string withProblem(const std::string& problem) { return "title: T\nchapter: C\n" + problem + "end\n"; }

// One broken source, with a description that is shown when the case fails and the complete list of
// faults expected from it, in the reader's order.
struct Case {
  const char* what;
  std::string source;
  std::vector<std::string> faults;
};

// Uses EXPECT, so a failing case does not stop the ones after it.
void expectFaults(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(faultsOf(c.source), c.faults);
  }
}

TEST(BookSourceTest, PlacesEachCharacterFaultAtItsLineAndColumn) {
  // Columns count characters from 1, not bytes. Text after "question: " starts at column 11, so in
  // the case with two letters of two bytes each these stand at 11 and 12 and the bad byte at 13. A
  // malformed sequence is reported once, by its first byte, and a line gives only its first bad
  // character while the next line is still checked.
  expectFaults({
      {"a control character", withProblem("question: a\x01z?\nhint: h\n"),
       {"3:12: control character of code 1 (only the tab may stand in text)"}},
      {"a carriage return inside a line", withProblem("question: a\rb\nhint: h\n"),
       {"3:12: control character of code 13 (only the tab may stand in text)"}},
      {"a delete", withProblem("question: q\nhint: \x7F\n"),
       {"4:7: control character of code 127 (only the tab may stand in text)"}},
      {"a byte that is no UTF-8, after letters of two bytes", withProblem("question: \xC3\xA9\xC3\xA9\xFFx\nhint: h\n"),
       {"3:13: byte 255 is not UTF-8"}},
      {"an overlong form", withProblem("question: \xC0\xAF\nhint: h\n"), {"3:11: byte 192 is not UTF-8"}},
      {"a surrogate", withProblem("question: \xED\xA0\x80\nhint: h\n"), {"3:11: byte 237 is not UTF-8"}},
      {"a character code page 437 lacks", withProblem("question: 5 \xE2\x82\xAC?\nhint: h\n"),
       {"3:13: character U+20AC is not in code page 437"}},
      {"a glyph of a control byte", withProblem("question: I \xE2\x99\xA5 it\nhint: h\n"),
       {"3:13: character U+2665 is code page 437's 3, a control code in an item (items hold 32 to 126 and "
        "128 to 255)"}},
      {"the house glyph of 7Fh", withProblem("question: \xE2\x8C\x82\nhint: h\n"),
       {"3:11: character U+2302 is code page 437's 127, a control code in an item (items hold 32 to 126 and "
        "128 to 255)"}},
      {"only the first bad character of a line", withProblem("question: \x01\x02\xFF\nhint: \x02\n"),
       {"3:11: control character of code 1 (only the tab may stand in text)",
        "4:7: control character of code 2 (only the tab may stand in text)"}},
      {"a title's bad character", "title: \xFF\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"1:8: byte 255 is not UTF-8"}},
  });
}

TEST(BookSourceTest, PlacesEachFieldFaultAtItsLineAndColumn) {
  // One character over the limit of 79 for an item, as title59 is one over the title's 58.
  const std::string long80(80, 'w');
  const std::string title59(59, 't');
  // The column points at the offending text, not at the keyword: "hint:   $$$" gives 9 because the
  // blanks before the marker are skipped, and a continuation line counts its indent, so the word
  // after "  and " is at 7. A fault about a missing part, such as a chapter without problems, is
  // placed at column 1 of the line that opened it.
  expectFaults({
      {"a word too long, on a continuation line",
       withProblem("question: q\nhint: first\n  and " + long80 + "\n"),
       {"5:7: word of 80 characters does not fit in an item (at most 79)"}},
      {"a hint that is the end marker", withProblem("question: q\nhint:   $$$\n"),
       {"4:9: item \"$$$\" is a marker, not text"}},
      {"an item that starts a chapter", withProblem("question: -q\nhint: h\n"),
       {"3:11: item \"-q\" begins with \"-\" (it would start a chapter)"}},
      {"a title too long, counted in characters", "title: " + title59 + "\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"1:66: title of 59 characters (at most 58)"}},
      {"a chapter name ending with a blank", "title: T\nchapter: C \nquestion: q\nhint: h\nend\n",
       {"2:11: chapter name ends with a blank"}},
      {"a keyword without its blank", withProblem("question:q\nhint: h\n"),
       {"3:10: \"question:\" must be followed by a blank"}},
      {"a run of text outside any field, reported once", "stray\nmore\ntitle: T\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"1:1: text outside any field"}},
      {"a chapter without problems", "title: T\nchapter: C\nend\n", {"2:1: chapter \"C\" has no problems"}},
      {"a continued title, reported once", "title: T\n  more\n  and more\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"2:1: a title, a picture or a chapter name takes one line; only questions and hints go on"}},
  });
}

TEST(BookSourceTest, RefusesALadderStepWithoutTextAndTheStepBreakAsText) {
  // Fills an item exactly, so a "+" on the continuation line cannot join it and becomes an item of
  // its own, which would read as a step break. Within a longer item a "+" is plain text, as the
  // next test shows.
  const std::string word79(79, 'w');
  expectFaults({
      {"an empty step between two", withProblem("question: q\nhint: a\nhint:\nhint: c\n"),
       {"5:1: empty hint in a problem of several hints (each step needs its text)"}},
      {"an empty first step, and an empty last one",
       withProblem("question: q\nhint:\nhint: b\nhint:   \n"),
       {"4:1: empty hint in a problem of several hints (each step needs its text)",
        "6:1: empty hint in a problem of several hints (each step needs its text)"}},
      {"an empty step at the end of the book, its end line missing",
       "title: T\nchapter: C\nquestion: q\nhint: a\nhint:\n",
       {"5:1: missing end line", "5:1: empty hint in a problem of several hints (each step needs its text)"}},
      {"the step break as a hint", withProblem("question: q\nhint: a\nhint: +\n"),
       {"5:7: item \"+\" is a marker, not text"}},
      {"the step break as a question", withProblem("question:  +\nhint: a\n"),
       {"3:12: item \"+\" is a marker, not text"}},
      {"the step break as an item of its own after a full one",
       withProblem("question: q\nhint: " + word79 + "\n  +\n"), {"5:3: item \"+\" is a marker, not text"}},
      {"the step break as the title", "title: +\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"1:8: title item \"+\" is a marker, not text"}},
      {"a hint after another chapter's ladder has no question",
       "title: T\nchapter: C\nquestion: q\nhint: a\nhint: b\nchapter: D\nhint: c\nquestion: r\nhint: d\nend\n",
       {"7:1: \"hint:\" without a \"question:\" before it"}},
  });
}

TEST(BookSourceTest, GivesALadderItsStepsApartByTheStepBreak) {
  // Covers four shapes: a ladder of three steps with one step continued over two lines, a single
  // hint, a single empty hint, and a hint that has "+" inside its text.
  const book_source::Reading reading = readBookSource(withProblem(
      "question: Which way?\n"
      "hint: Where does the wind blow from?\n"
      "hint: Follow the gulls\n"
      "  inland.\n"
      "hint: North.\n"
      "question: Once?\nhint: Once.\n"
      "question: Nothing?\nhint:\n"
      "question: Plus?\nhint: + is text here, and so is +\n"));
  // The streamed text is evaluated only when the assertion fails, so front() is not called for a
  // good reading.
  ASSERT_TRUE(reading.ok()) << reading.faults.front().line << ": " << reading.faults.front().message;
  const std::vector<book_source::Problem>& problems = reading.book.chapters.at(0).problems;
  // Stops the test here on a wrong count, since the lines below index into the list.
  ASSERT_EQ(problems.size(), 4u);
  // The outer list holds the steps, the inner one the laid-out items of a step. The continuation
  // line is joined to its step by a single blank.
  EXPECT_EQ(problems[0].hints, (std::vector<std::vector<std::string>>{
                                   {"Where does the wind blow from?"}, {"Follow the gulls inland."}, {"North."}}));
  // One step holding no items, which differs from having no steps at all.
  EXPECT_EQ(problems[2].hints, std::vector<std::vector<std::string>>{{}}) << "one empty hint is a problem without text";
  const book_source::BookItems items(reading.book);
  const std::vector<std::string_view> view(items.view().begin(), items.view().end());
  // The "+" stands only between steps, so three hints give two of them, and the last step is
  // followed by "/" like a single hint. The empty hint leaves "*" and "/" side by side.
  EXPECT_EQ(view, (std::vector<std::string_view>{"T", "-C",
                                                  "Which way?", "*", "Where does the wind blow from?", "+",
                                                  "Follow the gulls inland.", "+", "North.", "/",
                                                  "Once?", "*", "Once.", "/",
                                                  "Nothing?", "*", "/",
                                                  "Plus?", "*", "+ is text here, and so is +", "/", "$$$"}));
}

TEST(BookSourceTest, ReadsPictureLinesAfterTheTitle) {
  const book_source::Reading reading = readBookSource(
      "title: T\npicture: one.bsv\npicture: pictures/caf\xC3\xA9.bsv\nchapter: C\nquestion: q\nhint: h\nend\n");
  ASSERT_TRUE(reading.ok());
  std::vector<std::string> pictures;
  for (const auto& picture : reading.book.pictures) {
    pictures.push_back(std::to_string(picture.line) + ":" + std::to_string(picture.column) + " " + picture.name);
  }
  // Column 10 is where the name starts after "picture: ".
  EXPECT_EQ(pictures, (std::vector<std::string>{"2:10 one.bsv", "3:10 pictures/caf\xC3\xA9.bsv"}))
      << "a picture's name keeps the source's UTF-8, for the file system";

  std::string ten = "title: T\n";
  for (int i = 1; i <= 10; ++i) ten += "picture: p" + std::to_string(i) + ".bsv\n";
  // A tab counts as a blank at the end of a name too: "p.bsv" fills columns 10 to 14 and the tab
  // is at 15. A picture line ahead of the title gives one fault for the missing title, and the
  // title line that follows adds none.
  expectFaults({
      {"ten pictures", ten + "chapter: C\nquestion: q\nhint: h\nend\n", {"11:1: more than 9 pictures"}},
      {"a picture after a chapter", "title: T\nchapter: C\npicture: p.bsv\nquestion: q\nhint: h\nend\n",
       {"3:1: \"picture:\" after the first \"chapter:\" (pictures follow the title)"}},
      {"an empty picture name", "title: T\npicture:\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"2:1: empty picture name"}},
      {"an absolute picture name", "title: T\npicture: /etc/p.bsv\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"2:10: picture \"/etc/p.bsv\" is not named relative to the book's folder"}},
      {"a picture name ending with a blank", "title: T\npicture: p.bsv\t\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"2:15: picture name ends with a blank"}},
      {"a picture before the title", "picture: p.bsv\ntitle: T\nchapter: C\nquestion: q\nhint: h\nend\n",
       {"1:1: missing title (the book begins with a \"title:\" line)"}},
  });
}

TEST(BookSourceTest, TakesUtf8TabsAndCrlfAsTheBookMeansThem) {
  // The comment line may hold bytes that would be faults elsewhere. Some literals are split, as
  // before "ber" and "5.", because a hexadecimal escape takes in as many hex digits as follow it.
  const std::string source =
      "# comments may hold any byte: \xFF\x01\r\n"
      "title: Caf\xC3\xA9 \xC2\xBD \xE2\x95\x90\r\n"
      "chapter: \xC3\x9C" "ber\r\n"
      "question: Where\tis it?\r\n"
      "hint: Ask \xC3\xB1o\xC3\xB1o for \xC2\xA3" "5.\r\n"
      "end\r\n";
  const book_source::Reading reading = readBookSource(source);
  ASSERT_TRUE(reading.ok()) << reading.faults.front().line << ": " << reading.faults.front().message;
  const book_source::BookItems items(reading.book);
  const std::vector<std::string_view> view(items.view().begin(), items.view().end());
  // Each letter becomes its one code page 437 byte (é is 82h, Ü is 9Ah, £ is 9Ch), the tab becomes
  // a blank, and neither the comment line nor the carriage returns leave a trace.
  EXPECT_EQ(view, (std::vector<std::string_view>{"Caf\x82 \xAB \xCD", "-\x9A" "ber", "Where is it?", "*",
                                                  "Ask \xA4o\xA4o for \x9C" "5.", "/", "$$$"}));
  EXPECT_EQ(reading.book.chapters.size(), 1u);
  EXPECT_EQ(reading.book.problemCount(), 1u);

  // A byte-order mark before the first line is no character of the book: the columns start after it.
  const std::string marked = "\xEF\xBB\xBF" + source;
  // The Reading is a temporary that is gone after this statement, so the comparison below relies
  // on BookItems holding its own text.
  const book_source::BookItems markedItems(readBookSource(marked).book);
  EXPECT_TRUE(std::ranges::equal(markedItems.view(), items.view()));
  // Without the mark "title: T" fills columns 1 to 8, so the control character is at 9.
  EXPECT_EQ(faultsOf("\xEF\xBB\xBFtitle: T\x01\nchapter: C\nquestion: q\nhint: h\nend\n"),
            std::vector<std::string>{"1:9: control character of code 1 (only the tab may stand in text)"});
  // Only one leading mark is dropped; a second counts as an ordinary character at column 1. Just
  // the first fault is checked.
  EXPECT_EQ(faultsOf("\xEF\xBB\xBF\xEF\xBB\xBFtitle: T\nchapter: C\nquestion: q\nhint: h\nend\n").front(),
            "1:1: character U+FEFF is not in code page 437");

  // 58 characters of two bytes each make a title of 116 bytes that fits.
  std::string title;
  for (int i = 0; i < 58; ++i) title += "\xC3\xA9";
  EXPECT_TRUE(readBookSource("title: " + title + "\nchapter: C\nquestion: q\nhint: h\nend\n").ok());
  std::string hint;
  // 79 letters of two bytes are 158 bytes of source, yet exactly one full item of 79 bytes in code
  // page 437.
  for (int i = 0; i < 79; ++i) hint += "\xC3\xBC";
  const book_source::Reading wide = readBookSource(withProblem("question: q\nhint: " + hint + "\n"));
  ASSERT_TRUE(wide.ok()) << "a word of 79 letters fits an item whatever their bytes";
  EXPECT_EQ(wide.book.chapters[0].problems[0].hints,
            std::vector<std::vector<std::string>>{{std::string(79, '\x81')}});
}

TEST(BookSourceTest, KeepsTheFirstFaultsOfAHugeBrokenFileAndCountsThemAll) {
  std::string source = "title: T\nchapter: C\n";
  // Going 500 past the cap makes the number of faults kept differ from the number counted.
  const std::size_t questions = book_source::kKeptFaults + 500;
  for (std::size_t i = 0; i < questions; ++i) source += "question: q\n";
  const book_source::Reading reading = readBookSource(source);
  EXPECT_EQ(reading.faults.size(), book_source::kKeptFaults + 1) << "the first pass's one fault and the cap";
  EXPECT_EQ(reading.faultCount, questions + 2);  // each question, the empty chapter, the missing end
  EXPECT_EQ(reading.faults.front().line, 3);
  EXPECT_EQ(reading.faults.back().message, "missing end line");
  EXPECT_FALSE(reading.ok());
}

TEST(BookSourceTest, GivesTheViewerItsItemsOwnedAndViewed) {
  book_source::Reading reading = readBookSource(withProblem("question: q\nhint: h\n"));
  ASSERT_TRUE(reading.ok());
  book_source::BookItems items(reading.book);
  // The views are taken from the object moved to, so the text must still be reachable through it
  // after the move.
  const book_source::BookItems moved = std::move(items);
  const std::vector<std::string_view> view(moved.view().begin(), moved.view().end());
  EXPECT_EQ(view, (std::vector<std::string_view>{"T", "-C", "q", "*", "h", "/", "$$$"}));
  EXPECT_TRUE(reading.book.pictures.empty()) << "a book without pictures shows none";
}

}  // namespace
