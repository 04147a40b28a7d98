/*
 * Checks the screen image format first on plain byte vectors and then through loadScreenImage,
 * with files held by the in-memory platform. An image is a seven-byte header followed by raw
 * screen memory, so offsets and lengths count bytes and not cells. The loading tests start from a
 * filled screen kept in before_, and load() checks after each attempt what must hold on success or
 * on failure. Tests that load again after a failure restart the run and put the kept cells back
 * first.
 */
#include <string>
#include <vector>

#include "screen/screen_image.h"
#include "screen/screen_image_file.h"
#include "screen_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The factor 7 is odd, so 256 bytes in a row all differ, and a shift by one byte or by a whole row
// of 160 bytes shows in a comparison.
ScreenMemory patterned() {
  ScreenMemory memory{};
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return memory;
}

// Builds the signature byte, segment B800h, offset and length, each word with its low byte first.
// Length 4000 is 0FA0h and becomes A0 0F.
Bytes header(std::uint16_t offset, std::uint16_t length) {
  return {0xFD, 0x00, 0xB8, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
}

// Takes the left side by value, so the caller's vector stays as it was. Ordinary name lookup finds
// the operator in this namespace, as Bytes itself is only a name for a standard vector.
Bytes operator+(Bytes bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

TEST(ScreenImageFormat, HeaderWordsAreLittleEndian) {
  const Bytes bytes{0xFD, 0x00, 0xB8, 0x34, 0x12, 0xA0, 0x0F};
  const std::optional<ScreenImageHeader> parsed = parseScreenImageHeader(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->segment, 0xB800);
  EXPECT_EQ(parsed->offset, 0x1234);
  EXPECT_EQ(parsed->length, 4000);
}

// The second input has the signature but six bytes; the third has seven bytes but another first
// byte.
TEST(ScreenImageFormat, NoHeaderWithoutSignatureOrSevenBytes) {
  EXPECT_FALSE(parseScreenImageHeader(Bytes{}));
  EXPECT_FALSE(parseScreenImageHeader(Bytes{0xFD, 0, 0xB8, 0, 0, 0xA0}));
  EXPECT_FALSE(parseScreenImageHeader(Bytes{0xFC, 0, 0xB8, 0, 0, 0xA0, 0x0F}));
}

TEST(ScreenImageFormat, DataIsPlacedAsRawMemory) {
  struct Case {
    const char* name;
    std::uint16_t offset, length;
    Bytes data;
    std::size_t firstChanged;
    Bytes placed;
  };
  // The number of bytes placed is the smallest of the length, the data present and the room up to
  // byte 4,000. Offset 3998 with length 4 leaves room for two.
  const std::vector<Case> cases = {
      {"whole cells", 0, 4, {'A', 0x1E, 'B', 0x2F}, 0, {'A', 0x1E, 'B', 0x2F}},
      {"an odd offset shifts characters and attributes", 1, 2, {'A', 'B'}, 1, {'A', 'B'}},
      {"bytes beyond the 4,000th are dropped", 3998, 4, {1, 2, 3, 4}, 3998, {1, 2}},
      {"an offset beyond the screen places nothing", 4000, 2, {1, 2}, 0, {}},
      {"short data places what it has", 10, 4000, {9, 8}, 10, {9, 8}},
      {"data beyond the length is not placed", 10, 1, {9, 8}, 10, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed memory makes a stray byte visible, as the data in the table holds no zero.
    ScreenMemory memory{};
    placeScreenImageData({kColourTextSegment, c.offset, c.length}, c.data, memory);
    ScreenMemory expected{};
    std::copy(c.placed.begin(), c.placed.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.firstChanged));
    EXPECT_EQ(memory, expected);
  }
}

TEST(ScreenImageFormat, WholeScreenImageRoundTrips) {
  const ScreenMemory memory = patterned();
  const Bytes file = makeScreenImage(memory);
  // Seven header bytes, 4,000 cell bytes and one closing byte 1Ah, which the subspan below leaves
  // out.
  ASSERT_EQ(file.size(), 7u + 4000u + 1u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), header(0, 4000));
  EXPECT_EQ(file.back(), 0x1A);
  ScreenMemory loaded{};
  placeScreenImageData(*parseScreenImageHeader(file), std::span(file).subspan(7, 4000), loaded);
  EXPECT_EQ(loaded, memory);
}

// Loading files that the in-memory platform holds.
class LoadScreenImageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Something on every row and an odd attribute, so that any change shows.
    setColour(11, 4);
    for (int r = 1; r <= kScreenRows; ++r) {
      moveCursor(r, 1);
      printText("row " + std::to_string(r));
    }
    // A last byte in column 80 of row 24 leaves a scroll waiting. load() uses this to show that
    // loading is no output: the scroll still waits and the cursor stays at 24, 80.
    moveCursor(24, 80);
    printText("x");
    before_ = memory();
  }

  // Returns the name so that holding and loading fit in one expression.
  std::string hold(const std::string& name, const Bytes& bytes) {
    platform.holdFile(name, bytes);
    return name;
  }

  // The failure of loading `fileName`, 0 when it loaded; a load changes nothing beside the cells, and
  // the end of a failed one names the file and its failure.
  int load(const std::string& fileName) {
    // The end is caught here and not through runPiece, so that the file name it carries can be
    // compared with the one asked for.
    try {
      loadScreenImage(fileName);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
      EXPECT_EQ(end.failedFile, fileName) << "carried to the run's caller";
      EXPECT_EQ(end.fileFailure, reportedFailure());
      return reportedFailure();
    }
    EXPECT_TRUE(screen().scrollPending);
    expectCursor(24, 80);
    EXPECT_EQ(screen().attribute, 0x4B);
    return 0;
  }

  // The screen as SetUp left it, to compare with and to put back between cases.
  ScreenMemory before_{};
};

TEST_F(LoadScreenImageTest, WholeScreenImageReplacesTheCells) {
  const ScreenMemory picture = patterned();
  EXPECT_EQ(load(hold("picture.bsv", makeScreenImage(picture))), 0);
  EXPECT_EQ(memory(), picture);
}

TEST_F(LoadScreenImageTest, PartialImagesChangeOnlyTheirBytes) {
  struct Case {
    const char* name;
    Bytes file;
    std::size_t firstChanged;
    Bytes placed;
  };
  // Offset 161 is the attribute of the first cell in row 2, so its two bytes land on that
  // attribute and on the next cell's character. Offset 3996 leaves room for four of the eight
  // bytes.
  const std::vector<Case> cases = {
      {"truncated data", header(0, 4000) + Bytes{'T', 0x70, 'U'}, 0, {'T', 0x70, 'U'}},
      {"odd offset", header(161, 2) + Bytes{'Z', 'Z'}, 161, {'Z', 'Z'}},
      {"data beyond the 4,000th byte", header(3996, 8) + Bytes{1, 2, 3, 4, 5, 6, 7, 8}, 3996, {1, 2, 3, 4}},
      {"no data at all", header(0, 4000), 0, {}},
      {"more data than the length", header(0, 2) + Bytes{'a', 0x0F, 'b', 0x0F}, 0, {'a', 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restoring the cells is enough here. A successful load leaves the cursor, colour and waiting
    // scroll of SetUp alone, and load() relies on them again.
    screen().memory = before_;
    EXPECT_EQ(load(hold("part.bsv", c.file)), 0);
    ScreenMemory expected = before_;
    std::copy(c.placed.begin(), c.placed.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.firstChanged));
    EXPECT_EQ(memory(), expected);
  }
}

TEST_F(LoadScreenImageTest, NotAScreenImageIsFailure54AndLeavesTheScreen) {
  struct Case {
    const char* name;
    Bytes file;
  };
  // A complete image apart from its first byte, so that only the signature can cause the refusal.
  Bytes wrongSignature = makeScreenImage(patterned());
  wrongSignature[0] = 0xFC;
  const std::vector<Case> cases = {
      {"wrong signature", wrongSignature},
      {"short header", Bytes{0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0}},
      {"empty file", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    screen().memory = before_;
    // With the cursor on row 3 the report is expected on row 4, the one row that the two
    // comparisons below leave out.
    screen().cursorRow = 3;
    EXPECT_EQ(load(hold("bad.bsv", c.file)), kFailureNotScreenImage);
    EXPECT_EQ(screenText(memory(), 1, 3), screenText(before_, 1, 3));
    EXPECT_EQ(screenText(memory(), 5, 25), screenText(before_, 5, 25));
  }
}

TEST_F(LoadScreenImageTest, EachReasonAFileIsNotReadGivesItsFailureNumber) {
  // Several reasons may share a number: a denied file and something that is not a file both give
  // kFailureAccessDenied.
  const struct {
    const char* name;
    FileFailure failure;
    int number;
  } cases[] = {
      {"not found", FileFailure::kNotFound, kFailureFileNotFound},
      {"a folder of the path missing", FileFailure::kFolderNotFound, kFailurePathNotFound},
      {"denied", FileFailure::kDenied, kFailureAccessDenied},
      {"a folder, a FIFO or a device", FileFailure::kNotAFile, kFailureAccessDenied},
      {"too many open files", FileFailure::kTooManyOpen, kFailureTooManyFiles},
      {"the medium failed", FileFailure::kDeviceFailure, kFailureDeviceFailure},
      {"any other reason", FileFailure::kOther, kFailureOtherFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    screen().memory = before_;
    screen().cursorRow = 3;
    platform.holdUnreadableFile("unread.bsv", c.failure);
    EXPECT_EQ(load("unread.bsv"), c.number);
    EXPECT_EQ(screenText(memory(), 1, 3), screenText(before_, 1, 3));
    EXPECT_EQ(screenText(memory(), 5, 25), screenText(before_, 5, 25));
  }
  // A name the platform was never given must end like the kNotFound case of the table.
  restart();
  EXPECT_EQ(load("never held.bsv"), kFailureFileNotFound);
}

// Nothing is kept from one load to the next: each shows what the file holds at that moment.
TEST_F(LoadScreenImageTest, EachLoadReadsTheFileAsItIsThen) {
  const ScreenMemory first = patterned();
  ScreenMemory second = first;
  // The pattern starts with byte 3, so this single byte tells the two pictures apart.
  second[0] = 'B';
  hold("a.bsv", makeScreenImage(first));
  EXPECT_EQ(load("a.bsv"), 0);
  EXPECT_EQ(memory(), first);
  hold("a.bsv", makeScreenImage(second));
  EXPECT_EQ(load("a.bsv"), 0);
  EXPECT_EQ(memory(), second);
  platform.removeFile("a.bsv");
  EXPECT_EQ(load("a.bsv"), kFailureFileNotFound);
  // The third entry is the read that failed after the removal; attempts are listed, not only
  // successes.
  EXPECT_EQ(platform.filesRead(), (std::vector<std::string>{"a.bsv", "a.bsv", "a.bsv"}));
}

TEST_F(LoadScreenImageTest, OnlyAFileFailureNamesAFailedFile) {
  const std::string good = hold("good.bsv", makeScreenImage(patterned()));
  EXPECT_FALSE(runPiece([&] { loadScreenImage(good); }));
  // Colour 99 is out of range and ends the program with a report, yet fileFailure stays 0 because
  // no file was involved.
  const std::optional<ProgramEnd> end = runPiece([] { setColour(99); });
  ASSERT_TRUE(end);
  EXPECT_EQ(reportedFailure(), kFailureBadArgument);
  EXPECT_EQ(end->failedFile, "");
  EXPECT_EQ(end->fileFailure, 0);
}

// The platform is asked for no more than the longest image the header can describe, so that a huge
// file is never read whole.
TEST_F(LoadScreenImageTest, AsksForNoMoreThanTheLongestImage) {
  // Only the four bytes of the stated length are placed: they turn the first two cells of "row 1"
  // into "bi", and the x filler must not appear.
  Bytes huge = header(0, 4) + Bytes{'b', 0x0B, 'i', 0x0B};
  huge.resize(1'000'000, 'x');
  EXPECT_EQ(load(hold("huge.bsv", huge)), 0);
  EXPECT_EQ(row(1), "biw 1");
  // The length is a 16-bit word, so 65,535 data bytes after the header are the most an image can
  // need.
  EXPECT_EQ(platform.largestFileBuffer(), kScreenImageHeaderBytes + 0xFFFF);
}

}  // namespace
