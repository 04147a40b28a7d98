// hintview --check as an author meets it: a good book's one line, a broken book's faults by line and
// column (the first 50, then how many more), its pictures looked at, and a sentence for whatever
// cannot be a book, at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;

// Quoted once here, since it is put into shell command lines as it stands.
const std::string kProgram = shellQuoted(HINTVIEW);
// Generous: the FIFO's refusal must come at once, and a hang fails here instead of holding the suite.
const std::string kGuard = "timeout 60 ";

// The bytes of a real screen image that lies beside the example book, so that a picture can be
// accepted in a scratch folder too.
std::string picture() { return ScratchFolder::contents(fs::path(EXAMPLE_BOOK).parent_path() / "saltmere.bsv"); }

// One chapter with one problem and no picture, for the tests in which the book itself must not be
// the reason for a failure.
const std::string kSmallBook = "title: T\nchapter: C\nquestion: q\nhint: h\nend\n";

// `book` written at `path` in the folder, then checked there.
CommandOutcome checked(const ScratchFolder& folder, const std::string& path, const std::string& book) {
  folder.writeText(path, book);
  return folder.run(kProgram + " --check " + path);
}

// The figures go to standard output and nothing to standard error. The picture count of 1 also
// fixes the singular form.
TEST(BookCheck, TheExampleBookPassesWithItsFigures) {
  const ScratchFolder folder;
  const CommandOutcome check = folder.run(kProgram + " --check " + shellQuoted(EXAMPLE_BOOK));
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, std::string(EXAMPLE_BOOK) + ": 4 chapters, 14 problems, 1 picture\n");
  EXPECT_EQ(check.err, "");
}

// Columns count characters, not bytes: "question: " takes 10, "caf\xC3\xA9" and a blank five more,
// so the euro sign is at 16, although it is the 17th byte. The accented letter is in the code page
// and gives no fault. Mixed line ends and the tab after "hint:" are accepted.
TEST(BookCheck, ABrokenBookGivesEachFaultByLineAndColumnAndExitsOne) {
  const ScratchFolder folder;
  const CommandOutcome check = checked(folder, "book.txt",
                                       "title: T\r\n"
                                       "chapter: C\r\n"
                                       "question: caf\xC3\xA9 \xE2\x82\xAC?\r\n"
                                       "hint:\tall\n"
                                       "question: q\n"
                                       "end\n");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err,
            "book.txt:3:16: character U+20AC is not in code page 437\n"
            "book.txt:5:1: \"question:\" without a \"hint:\" after it\n");
}

TEST(BookCheck, PrintsTheFirstFiftyFaultsThenHowManyMore) {
  const ScratchFolder folder;
  std::string book = "title: T\nchapter: C\n";
  for (int i = 0; i < 60; ++i) book += "hint: h\n";
  const CommandOutcome check = checked(folder, "many.txt", book + "question: q\nhint: h\nend\n");
  EXPECT_EQ(check.status, 1);
  EXPECT_TRUE(check.err.starts_with("many.txt:3:1: \"hint:\" without a \"question:\" before it\n")) << check.err;
  EXPECT_NE(check.err.find("many.txt:52:1: "), std::string::npos) << "the 50th fault, line 52";
  EXPECT_EQ(check.err.find("many.txt:53:1: "), std::string::npos) << "no 51st";
  EXPECT_TRUE(check.err.ends_with("many.txt: and 10 more faults\n")) << check.err;
}

TEST(BookCheck, LooksAtEachPictureTheBookNames) {
  const ScratchFolder folder;
  fs::create_directories(folder.path() / "books" / "art");
  folder.writeText("books/art/good.bsv", picture());
  folder.writeText("books/text.bsv", "not a picture at all");
  fs::create_directories(folder.path() / "books" / "folder.bsv");
  const CommandOutcome check = checked(folder, "books/pictured.txt",
                                       "title: T\n"
                                       "picture: art/good.bsv\n"
                                       "picture: missing.bsv\n"
                                       "picture: text.bsv\n"
                                       "picture: folder.bsv\n"
                                       "chapter: C\nquestion: q\nhint: h\nend\n");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err,
            "books/pictured.txt:3:10: picture books/missing.bsv was not found\n"
            "books/pictured.txt:4:10: picture books/text.bsv is not a screen image (it does not begin with the "
            "7-byte header of a .bsv file)\n"
            "books/pictured.txt:5:10: picture books/folder.bsv is not a regular file (a folder, a FIFO or a "
            "device)\n");

  // The same good picture on its own, to show that it was the other three that made the first book
  // fail.
  folder.writeText("books/one.txt", "title: T\npicture: art/good.bsv\nchapter: C\nquestion: q\nhint: h\nend\n");
  const CommandOutcome good = folder.run(kProgram + " --check books/one.txt");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "books/one.txt: 1 chapter, 1 problem, 1 picture\n");
}

TEST(BookCheck, WhatCannotBeABookGetsOneSentenceAtOnce) {
  const ScratchFolder folder;
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the
  // program has to look at the kind of file before it opens it.
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
  fs::create_directories(folder.path() / "folder");
  // Sparse: a file over 16 MiB that takes no room and is never read.
  { std::ofstream(folder.path() / "huge.txt"); }
  // One byte over the limit, 16777217, which is the size the expected sentence gives.
  fs::resize_file(folder.path() / "huge.txt", 16 * 1024 * 1024 + 1);
  const struct {
    const char* name;
    const char* sentence;
  } cases[] = {
      {"fifo", "fifo is not a regular file (a folder, a FIFO or a device).\n"},
      {"folder", "folder is not a regular file (a folder, a FIFO or a device).\n"},
      {"/dev/zero", "/dev/zero is not a regular file (a folder, a FIFO or a device).\n"},
      {"absent.txt", "absent.txt was not found.\n"},
      {"no/such/folder.txt", "no/such/folder.txt was not found: a folder of its path is missing.\n"},
      {"huge.txt", "huge.txt is too large for a book: 16777217 bytes, at most 16 MiB (16777216).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // If the time runs out, timeout ends with a status of its own, 124, and the comparison with 1
    // fails. /dev/zero would hang as well, since reading it never comes to an end.
    const CommandOutcome check = folder.run(kGuard + kProgram + " --check " + c.name);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.err, c.sentence);
  }
}

TEST(BookCheck, ABinaryFileGivesItsFirstFaults) {
  const ScratchFolder folder;
  std::string bytes;
  // 7919 is odd, so each stretch of 256 bytes holds every byte value once, zero and the line ends
  // included. The largest product, about 1.58 billion, still fits in a 32-bit int.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7919) % 256);
  folder.writeText("binary.txt", bytes);
  const CommandOutcome check = folder.run(kGuard + kProgram + " --check binary.txt");
  EXPECT_EQ(check.status, 1);
  EXPECT_TRUE(check.err.starts_with("binary.txt:1:")) << check.err.substr(0, 200);
  // The closing count appears when there are more than 50 faults, so the output stays short even
  // for a file of 200000 bytes.
  EXPECT_NE(check.err.find(" more faults\n"), std::string::npos);
}

TEST(BookCheck, AnUnreadableFileSaysWhy) {
  const ScratchFolder folder;
  folder.writeText("locked.txt", kSmallBook);
  // Execute without read lets other users reach a file in the folder by its name but not list the
  // folder. Without it the check could fail at the folder and not at locked.txt.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(folder.path() / "locked.txt", fs::perms::none);
  // Root reads any file: the check then runs as nobody, from a copy of the program that nobody may run,
  // in a folder nobody may enter but whose file nobody may read.
  std::string program = kProgram;
  if (::geteuid() == 0) {
    // The copy is placed in the scratch folder because the folders above the built program may be
    // closed to the other user.
    fs::copy_file(HINTVIEW, folder.path() / "hintview");
    program = shellQuoted(RUN_AS) + " 65534 65534 " + shellQuoted((folder.path() / "hintview").string());
  }
  const CommandOutcome check = folder.run(program + " --check locked.txt");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err, "locked.txt may not be read: access denied.\n");
}

// Status 2 marks a wrong command line, as against 1 for a book that fails the check. An option
// behind the book file is refused even though the same option is accepted before --check, as the
// last part shows.
TEST(BookCheck, TakesExactlyOneBookFile) {
  const ScratchFolder folder;
  folder.writeText("book.txt", kSmallBook);
  for (const char* arguments : {"--check", "--check book.txt book.txt", "--check book.txt -u"}) {
    SCOPED_TRACE(arguments);
    const CommandOutcome check = folder.run(kProgram + " " + arguments);
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "hintview: --check takes one book file, and nothing after it; try 'hintview --help'\n");
  }
  const CommandOutcome withU = folder.run(kProgram + " -u --check book.txt");
  EXPECT_EQ(withU.status, 0);
  EXPECT_EQ(withU.out, "book.txt: 1 chapter, 1 problem, 0 pictures\n");
}

}  // namespace
