// The page's book (viewer/page_book.h): the bundle a written page and the chooser carry, read back
// whole or refused, and a book read from it with its pictures found among its files as a chooser names
// them, or its faults, each at its line and column.
#include "viewer/page_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A screen image's header (a whole screen at offset 0) and a little of its data.
std::vector<std::uint8_t> picture(std::uint8_t letter = 'A') { return {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F, letter, 0x07}; }

const std::string kBook =
    "title: T\n"
    "picture: art/cover.bsv\n"
    "picture: map.bsv\n"
    "chapter: C\n"
    "question: q\n"
    "hint: h\n"
    "end\n";

TEST(PageBundle, ReadsBackWhatWasWritten) {
  const std::vector<PageFile> files{{"book.txt", bytesOf(kBook)}, {"cover.bsv", picture()}, {"", {}}};
  const std::string bundle = encodePageBundle(files);
  const auto decoded = decodePageBundle(bytesOf(bundle));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ((*decoded)[i].name, files[i].name);
    EXPECT_EQ((*decoded)[i].bytes, files[i].bytes);
  }
}

TEST(PageBundle, RefusesABundleCutInsideAFileAndAnEmptyOne) {
  const std::vector<PageFile> files{{"book.txt", bytesOf(kBook)}};
  const std::vector<std::uint8_t> bundle = bytesOf(encodePageBundle(files));
  for (std::size_t size = 0; size < bundle.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(decodePageBundle(std::span(bundle).first(size)).has_value());
  }
  // A length that runs past the end, however large.
  const std::vector<std::uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 'x'};
  EXPECT_FALSE(decodePageBundle(huge).has_value());
}

TEST(PageBook, FindsEachPictureByItsNameOrItsLastPart) {
  // The whole name before the last part, wherever it stands among the files.
  const std::vector<PageFile> bundle{{"book.txt", bytesOf(kBook)}, {"map.bsv", picture('M')}, {"cover.bsv", picture()},
                                     {"art/cover.bsv", picture('C')}};
  const PageBookReading reading = readPageBook(bundle);
  ASSERT_NE(reading.book, nullptr) << (reading.faults.empty() ? "" : reading.faults.front());
  EXPECT_EQ(reading.faultCount, 0u);
  EXPECT_EQ(reading.book->viewerBook().pictures, (std::vector<std::string>{"art/cover.bsv", "map.bsv"}));
  ASSERT_EQ(reading.book->pictures().size(), 2u);
  EXPECT_EQ(reading.book->pictures()[0].bytes, picture('C'));
  EXPECT_EQ(reading.book->pictures()[1].bytes, picture('M'));
  const auto items = reading.book->viewerBook().items;
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), "T");

  // As a chooser gives them: names without folders.
  const std::vector<PageFile> chosen{{"book.txt", bytesOf(kBook)}, {"cover.bsv", picture()}, {"map.bsv", picture()}};
  EXPECT_NE(readPageBook(chosen).book, nullptr);
}

TEST(PageBook, GivesEachFaultWithItsNameLineAndColumnInOrderOfPlace) {
  const std::string broken =
      "title: T\n"
      "picture: cover.bsv\n"
      "picture: map.bsv\n"
      "chapter: C\n"
      "question: caf\xC3\xA9 \xE2\x82\xAC?\n"
      "hint: h\n"
      "end\n";
  const std::vector<PageFile> bundle{{"my book.txt", bytesOf(broken)}, {"map.bsv", bytesOf("not a picture")}};
  const PageBookReading reading = readPageBook(bundle);
  EXPECT_EQ(reading.book, nullptr);
  EXPECT_EQ(reading.faultCount, 3u);
  EXPECT_EQ(reading.faults, (std::vector<std::string>{
                                "my book.txt:2:10: picture cover.bsv is not among the files given with the book",
                                "my book.txt:3:10: picture map.bsv is not a screen image (it does not begin with "
                                "the 7-byte header of a .bsv file)",
                                "my book.txt:5:16: character U+20AC is not in code page 437",
                            }));
}

}  // namespace
