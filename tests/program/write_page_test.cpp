// hintview --write-page as an author meets it: the book checked first, its faults as --check gives them
// and nothing written; a hintview without its page template says so in one sentence; with a template,
// one page written whole, holding the book and its pictures in the bundle the page reads at its start
// and the book's own first screen, over any earlier file of that name and never half.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "viewer/page_book.h"

namespace {

namespace fs = std::filesystem;

// Commands are joined as text and run by a shell, so the program's path is quoted once here and
// every test appends its arguments after a space.
const std::string kProgram = shellQuoted(HINTVIEW);
const fs::path kExampleFolder = fs::path(EXAMPLE_BOOK).parent_path();

// The template's two slots, as the built page has them, round a line of its own.
const std::string kTemplate =
    "<!doctype html><title>hintview: the hint viewer</title>\n"
    "<script id=\"first-screen\" type=\"application/json\">{\"cells\": \"\"}</script>\n"
    "<script id=\"book\" type=\"application/octet-stream\"></script>\n"
    "<p>the page's own part</p>\n";

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next command runs. It makes no folders: a path below the scratch folder needs its own folder
// created first.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file that cannot be opened reads as an empty string, so tests that need a file to be absent
// ask fs::exists instead.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The content of the element `opening` starts in `page`.
std::string slot(const std::string& page, const std::string& opening) {
  const std::size_t start = page.find(opening);
  // An element that is absent and one that is empty both give an empty string.
  if (start == std::string::npos) return {};
  const std::size_t from = start + opening.size();
  return page.substr(from, page.find("</script>", from) - from);
}

// Gathers six bits a digit and gives out a byte whenever eight are waiting. For "TWE=", T (19) and
// W (22) make 1238 in 12 bits, and 1238 >> 4 is 77, 'M'. E (4) makes 79236 with 10 bits waiting,
// and 79236 >> 2 cut to a byte is 97, 'a'. The '=' ends the loop and the two bits left over are
// dropped. The text must hold only the digits below and the padding.
std::vector<std::uint8_t> fromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  unsigned group = 0;
  int bits = 0;
  for (const char digit : text) {
    if (digit == '=') break;
    // Bits already given out stay in the group and move up until they fall off its top; the cast
    // to a byte below cuts them away, so the group is never cleared.
    group = (group << 6) | static_cast<unsigned>(digits.find(digit));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  return bytes;
}

TEST(WritePage, ABrokenBookGivesItsFaultsAsCheckDoesAndWritesNothing) {
  const ScratchFolder folder;
  writeFile(folder.path() / "book.txt", "title: T\npicture: gone.bsv\nchapter: C\nquestion: q\n");
  writeFile(folder.path() / "page.html", kTemplate);
  const CommandOutcome check = folder.run(kProgram + " --check book.txt");
  // Without a template the errors must still be exactly those of --check, which shows that the
  // book's faults are reported in place of the sentence about a missing template.
  for (const std::string& templateOption : {std::string(), std::string(" --template page.html")}) {
    SCOPED_TRACE(templateOption.empty() ? "without a template" : "with one");
    const CommandOutcome write = folder.run(kProgram + " --write-page book.txt -o out.html" + templateOption);
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.out, "");
    EXPECT_EQ(write.err, check.err);
    EXPECT_NE(write.err.find("book.txt:2:10: picture gone.bsv was not found"), std::string::npos) << write.err;
    EXPECT_FALSE(fs::exists(folder.path() / "out.html"));
  }
}

TEST(WritePage, WithoutAnInstalledTemplateSaysSoInOneSentence) {
  const ScratchFolder folder;
  // An earlier page of that name is there from the start, to show that a refused run leaves it as
  // it was.
  writeFile(folder.path() / "out.html", "kept");
  const CommandOutcome write = folder.run(kProgram + " --write-page " + shellQuoted(EXAMPLE_BOOK) + " -o out.html");
  EXPECT_EQ(write.status, 1);
  EXPECT_EQ(write.out, "");
  EXPECT_EQ(write.err, "hintview: this hintview has no page template to write a page from: it was built and "
                       "installed without its web page (tools/build-web before the install).\n");
  EXPECT_EQ(readFile(folder.path() / "out.html"), "kept");
}

TEST(WritePage, APageThatIsNoTemplateIsRefusedAndNothingWritten) {
  const ScratchFolder folder;
  writeFile(folder.path() / "plain.html", "<!doctype html><p>no slots here</p>\n");
  const CommandOutcome write =
      folder.run(kProgram + " --write-page " + shellQuoted(EXAMPLE_BOOK) + " -o out.html --template plain.html");
  EXPECT_EQ(write.status, 1);
  EXPECT_EQ(write.err, "hintview: the page template has no place for a book: it is not a page of this hintview.\n");
  const CommandOutcome missing =
      folder.run(kProgram + " --write-page " + shellQuoted(EXAMPLE_BOOK) + " -o out.html --template none.html");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "hintview: the page template none.html was not found.\n");
  // Checked after both runs, so it covers the page without slots and the template that does not
  // exist.
  EXPECT_FALSE(fs::exists(folder.path() / "out.html"));
}

TEST(WritePage, WritesTheBookItsPicturesAndItsFirstScreenIntoTheTemplate) {
  const ScratchFolder folder;
  writeFile(folder.path() / "page.html", kTemplate);
  writeFile(folder.path() / "out.html", "an earlier page");
  const CommandOutcome write =
      folder.run(kProgram + " --write-page " + shellQuoted(EXAMPLE_BOOK) + " -o out.html --template page.html");
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out + write.err, "");
  const std::string page = readFile(folder.path() / "out.html");
  EXPECT_NE(page.find("<p>the page's own part</p>"), std::string::npos);
  EXPECT_NE(page.find("<title>Saltmere: The Drowned Bell: hints (hintview)</title>"), std::string::npos);
  // The empty braces are the end iterator, so the vector holds every entry of the folder. A
  // temporary file left by the writing would make a fifth.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder.path()), {}).size(), 4u)
      << "page.html, out.html and the run's two outputs, nothing left beside them";

  const std::optional<std::vector<PageFile>> bundle =
      decodePageBundle(fromBase64(slot(page, R"(<script id="book" type="application/octet-stream">)")));
  ASSERT_TRUE(bundle.has_value());
  // The book comes first and its picture second, each by bare file name although the book was
  // given by its path. The size is asserted because the lines below index both entries.
  ASSERT_EQ(bundle->size(), 2u);
  EXPECT_EQ((*bundle)[0].name, "saltmere.txt");
  EXPECT_EQ((*bundle)[0].bytes, bytesOf(readFile(EXAMPLE_BOOK)));
  EXPECT_EQ((*bundle)[1].name, "saltmere.bsv");
  EXPECT_EQ((*bundle)[1].bytes, bytesOf(readFile(kExampleFolder / "saltmere.bsv")));

  const std::string first = slot(page, R"(<script id="first-screen" type="application/json">)");
  EXPECT_TRUE(first.starts_with("{\"cells\": \"")) << first.substr(0, 40);
  // The opening {"cells": " is 11 characters long, so the value starts at index 11. Base64 has no
  // quote among its digits, so the next quote closes the value.
  const std::size_t cellsEnd = first.find('"', 11);
  const std::vector<std::uint8_t> cells = fromBase64(first.substr(11, cellsEnd - 11));
  // 80 columns by 25 rows at two bytes a cell make 4000.
  ASSERT_EQ(cells.size(), 4000u);
  std::string characters;
  // The character is the first byte of each pair, so stepping by two leaves out the other byte and
  // puts a row's text together for the search.
  for (std::size_t i = 0; i < cells.size(); i += 2) characters += static_cast<char>(cells[i]);
  EXPECT_NE(characters.find("Saltmere: The Drowned Bell"), std::string::npos) << "the book's own title screen";
}

TEST(WritePage, NeverWritesOverTheBookItsPicturesOrItsTemplate) {
  const ScratchFolder folder;
  fs::create_directories(folder.path() / "art");
  // A complete book with a real picture, so that the run gets past the book's check and is refused
  // for its output path.
  writeFile(folder.path() / "book.txt", "title: T\npicture: art/cover.bsv\nchapter: C\nquestion: q\nhint: h\nend\n");
  writeFile(folder.path() / "art" / "cover.bsv", readFile(kExampleFolder / "saltmere.bsv"));
  writeFile(folder.path() / "page.html", kTemplate);
  // The second path names the book by a roundabout spelling, which a plain comparison of the two
  // arguments would not match. It resolves because the art folder exists.
  for (const char* output : {"book.txt", "./art/../book.txt", "art/cover.bsv", "page.html"}) {
    SCOPED_TRACE(output);
    const std::string before = readFile(folder.path() / output);
    const CommandOutcome write =
        folder.run(kProgram + " --write-page book.txt -o " + shellQuoted(output) + " --template page.html");
    EXPECT_EQ(write.status, 1);
    // The message repeats the path as it was typed, not a tidied form of it; only the start,
    // common to all four cases, is compared.
    EXPECT_TRUE(write.err.starts_with("hintview: the page " + std::string(output) + " would be written over "))
        << write.err;
    EXPECT_EQ(readFile(folder.path() / output), before);
  }
}

TEST(WritePage, AMalformedCommandLineIsAUsageError) {
  const ScratchFolder folder;
  // None of the files named here exists in the folder, yet each case gives the same usage error
  // and status 2, not the 1 of a run that fails on its files: the arguments are judged first.
  for (const char* arguments : {"--write-page", "--write-page book.txt", "--write-page -o out.html",
                                "--write-page book.txt -o", "--write-page a.txt b.txt -o out.html",
                                "--write-page book.txt -o out.html --strange"}) {
    SCOPED_TRACE(arguments);
    const CommandOutcome write = folder.run(kProgram + " " + arguments);
    EXPECT_EQ(write.status, 2);
    EXPECT_EQ(write.err, "hintview: --write-page takes one book file and -o with the page to write "
                         "(--write-page FILE -o OUT.html); try 'hintview --help'\n");
  }
}

}  // namespace
