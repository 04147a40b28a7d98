// Runs the built book compiler on the sources in fixtures/: one broken source per kind of fault, and
// one good source whose layout is checked item by item.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;

// Drives the book compiler as a separate process through the shell and judges it by exit status,
// standard output, standard error and the file it writes. The tests go through compile(), which
// starts the compiler inside the fixtures folder and hands back the outcome. Broken sources must
// give status 1 and exact messages. good.txt is run in three modes (--list, --stats and a table
// written to a path), so a change to that fixture or to the layout rules moves the expectations of
// several tests together.
class BookCompilerTest : public ::testing::Test {
 protected:
  // The fixture's name is passed as given, from inside fixtures/, so that messages name it bare.
  CommandOutcome compile(const std::string& arguments) const {
    // The arguments are appended unquoted so that one string can carry several of them; a caller
    // passing a path that may hold blanks puts it in single quotes itself. After the cd, a
    // relative path is resolved against the fixtures folder.
    return scratch_.run("cd " + shellQuoted(BOOK_FIXTURES) + " && " + shellQuoted(BOOK_COMPILER) + " " + arguments);
  }

  // googletest builds a new fixture object for each test, so tests do not share this member, but
  // the runs within one test do.
  const ScratchFolder scratch_{"book_compiler"};
};

// Runs each source in both modes, table and --list, since a refusal has to hold whichever output
// was asked for.
TEST_F(BookCompilerTest, RefusesEachKindOfBrokenSourceNamingTheLineAndColumn) {
  const struct {
    const char* source;
    const char* messages;
  } cases[] = {
      {"item_too_long.txt", "item_too_long.txt:5:88: item of 83 characters (at most 79)\n"},
      {"word_too_long.txt",
       "word_too_long.txt:5:3: word of 80 characters does not fit in an item (at most 79)\n"},
      {"one_word_item.txt",
       "one_word_item.txt:4:7: item \"vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv\" of one word cannot be spread to 79 characters (the next word does not fit after it)\n"},
      {"empty_question.txt", "empty_question.txt:3:1: empty question\n"},
      {"empty_chapter_name.txt", "empty_chapter_name.txt:2:1: empty chapter name\n"},
      {"empty_title.txt", "empty_title.txt:1:1: empty title\n"},
      {"dash_item.txt",
       "dash_item.txt:4:7: item \"-- well, under the mat.\" begins with \"-\" (it would start a chapter)\n"},
      {"end_marker_item.txt", "end_marker_item.txt:5:3: item \"$$$\" is a marker, not text\n"},
      {"star_item.txt", "star_item.txt:3:11: item \"*\" is a marker, not text\n"},
      {"slash_item.txt", "slash_item.txt:4:7: item \"/\" is a marker, not text\n"},
      {"step_break_item.txt", "step_break_item.txt:5:7: item \"+\" is a marker, not text\n"},
      {"leading_blank.txt", "leading_blank.txt:2:10: chapter name begins with a blank\n"},
      {"trailing_blank.txt", "trailing_blank.txt:1:17: title ends with a blank\n"},
      {"title_too_long.txt", "title_too_long.txt:1:66: title of 59 characters (at most 58)\n"},
      {"missing_title.txt", "missing_title.txt:2:1: missing title (the book begins with a \"title:\" line)\n"},
      {"second_title.txt", "second_title.txt:5:1: a second \"title:\" line\n"},
      {"too_many_chapters.txt", "too_many_chapters.txt:152:1: more than 50 chapters\n"},
      {"chapter_without_problems.txt", "chapter_without_problems.txt:5:1: chapter \"Empty\" has no problems\n"},
      {"duplicate_chapter.txt", "duplicate_chapter.txt:5:10: chapter name \"First\" already used on line 2\n"},
      {"no_chapters.txt", "no_chapters.txt:2:1: a book without chapters\n"},
      {"question_without_hint.txt",
       "question_without_hint.txt:3:1: \"question:\" without a \"hint:\" after it\n"},
      {"hint_without_question.txt",
       "hint_without_question.txt:3:1: \"hint:\" without a \"question:\" before it\n"},
      {"question_before_chapter.txt",
       "question_before_chapter.txt:2:1: \"question:\" before the first \"chapter:\"\n"},
      {"unknown_keyword.txt",
       "unknown_keyword.txt:2:1: chapter \"First\" has no problems\n"
       "unknown_keyword.txt:3:1: \"question:\" without a \"hint:\" after it\n"
       "unknown_keyword.txt:4:1: unknown keyword \"hints:\" (title:, picture:, chapter:, question:, hint: or end)\n"},
      {"keyword_without_blank.txt",
       "keyword_without_blank.txt:3:10: \"question:\" must be followed by a blank\n"},
      {"text_outside_field.txt", "text_outside_field.txt:1:1: text outside any field\n"},
      {"title_continued.txt",
       "title_continued.txt:2:1: a title, a picture or a chapter name takes one line; only questions and hints go on\n"},
      {"missing_end.txt", "missing_end.txt:4:1: missing end line\n"},
      {"text_after_end.txt", "text_after_end.txt:8:1: text after the end line\n"},
  };
  const fs::path output = scratch_ / "book.cpp";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // The stale file makes the check below mean something: a refusal must also remove an older
    // table, not merely write no new one. The temporary stream closes at the end of this
    // statement, before the compiler starts.
    std::ofstream(output) << "left from an earlier build";
    const CommandOutcome table = compile(std::string(c.source) + " '" + output.string() + "'");
    EXPECT_EQ(table.status, 1);
    EXPECT_EQ(table.err, c.messages);
    EXPECT_FALSE(fs::exists(output)) << "a refused source leaves no table behind";

    // With --list the items would go to standard output, so a refusal has to leave that empty: no
    // partial listing before the fault.
    const CommandOutcome list = compile(std::string("--list ") + c.source);
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "");
  }
}

TEST_F(BookCompilerTest, ListsTheItemsOfAGoodSourceLaidOut) {
  const CommandOutcome run = compile("--list good.txt");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Embers over Velmard\n"
            "-Chapter One\n"
            "How do I  get the ferryman to take  me across? He just stands  there looking at\n"
            "the river and says nothing at all.\n"
            "*\n"
            "He wants something for the crossing, and it is not gold. Ask in the tavern what\n"
            "he lost  last winter. Then go  and look for it  along the river bank  where the\n"
            "reeds grow tall.\n"
            "/\n"
            "Why won't the \"old\" door open?\n"
            "*\n"
            "/\n"
            "-Chapter Two\n"
            "What does the sign ?\?/ mean \\ say?\n"
            "*\n"
            "Read it backwards.\n"
            "/\n"
            "$$$\n");
}

TEST_F(BookCompilerTest, WritesTheTableWithEscapedLiterals) {
  const fs::path output = scratch_ / "book.cpp";
  const CommandOutcome run = compile("good.txt '" + output.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string table = ScratchFolder::contents(output);
  // 18 is the number of lines --list prints for the same source, markers included.
  EXPECT_NE(table.find("constexpr std::array<HintItem, 18> kItems{"), std::string::npos) << table;
  EXPECT_NE(table.find("HintItem{\"Why won't the \\\"old\\\" door open\\?\"},"), std::string::npos) << table;
  EXPECT_NE(table.find("HintItem{\"What does the sign \\?\\?/ mean \\\\ say\\?\"},"), std::string::npos) << table;
  EXPECT_NE(table.find("std::span<const HintItem> shippedBook()"), std::string::npos);
  // No file of this name may be left beside the table after a successful run.
  EXPECT_FALSE(fs::exists(output.string() + ".partial"));
}

TEST_F(BookCompilerTest, KeepsCodePage437LettersAsTheirBytesAndReadsATabAsABlank) {
  const CommandOutcome letters = compile("--list cp437_letters.txt");
  EXPECT_EQ(letters.status, 0) << letters.err;
  EXPECT_EQ(letters.out, "Test Book\n-First\nWhere is the caf\x82?\n*\nRound the corner.\n/\n$$$\n");
  const fs::path output = scratch_ / "book.cpp";
  ASSERT_EQ(compile("cp437_letters.txt '" + output.string() + "'").status, 0);
  const std::string table = ScratchFolder::contents(output);
  // The byte 82h is written as octal 202. An octal escape ends after three digits at most, whereas
  // a hexadecimal one would also swallow following letters such as "b" or "e".
  EXPECT_NE(table.find("HintItem{\"Where is the caf\\202\\?\"},"), std::string::npos) << table;

  const CommandOutcome tab = compile("--list tab_as_blank.txt");
  EXPECT_EQ(tab.status, 0) << tab.err;
  EXPECT_EQ(tab.out, "Test Book\n-First\nWhere?\n*\nUnder the mat.\n/\n$$$\n");
}

TEST_F(BookCompilerTest, CountsItemsPerChapter) {
  const CommandOutcome run = compile("--stats good.txt");
  EXPECT_EQ(run.status, 0);
  // Items are counted after the layout: Chapter One's questions take 2 + 1 lines and its hints 3 +
  // 0. The 8 text items, the title, 2 chapter lines, 3 "*", 3 "/" and the "$$$" add up to the 18
  // of the table.
  EXPECT_EQ(run.out,
            "title: Embers over Velmard (19 characters)\n"
            "chapter                        problems  question items  hint items\n"
            "Chapter One                           2               3           3\n"
            "Chapter Two                           1               1           1\n"
            "total (2 chapters)                    3               4           4\n");
}

TEST_F(BookCompilerTest, RefusesAnUnreadableSourceAndBadArguments) {
  const CommandOutcome missing = compile("--list no_such_file.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "no_such_file.txt: cannot be read\n");
  // Status 2 marks a wrong command line, here a missing source and an unknown option, as against 1
  // for a source that cannot be read or is refused.
  EXPECT_EQ(compile("--list").status, 2);
  EXPECT_EQ(compile("--bogus good.txt").status, 2);
}

}  // namespace
