// The picture source both ways, the review view of any screen-image file, and the tool as the build
// runs it: the shipped pictures, a faulty source, a file that is no screen image, the installed launcher.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "picture_source.h"
#include "screen/screen_image.h"
#include "screen_image_view.h"
#include "support/command_run.h"
#include "support/test_screens.h"

namespace {

namespace fs = std::filesystem;
using picture_source::readPicture;
using picture_source::writePicture;
using picture_view::viewScreenImage;

// Rows and columns count from 1 here, as in the fault messages, while cellOffset counts from 0.
// The result is the character byte; its attribute is one further, so row 2 column 1 is bytes 160
// and 161.
std::size_t cellAt(int row, int column) { return cellOffset(row - 1, column - 1); }

// A final line feed adds no empty line, so joined gives back the same text for any source that
// ends in one. Carriage returns would stay in the lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  return out;
}

// Line numbers (from 1) of a written source: the layer name, then a ruler, then the rows.
int rowLine(const std::vector<std::string>& source, std::string_view layer, int row) {
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Index i is line i + 1, the ruler is line i + 2, and so row 1 is line i + 3. The row is not
    // checked against the layer's length, which lets a case ask for row 26.
    if (source[i] == layer) return static_cast<int>(i) + 2 + row;
  }
  return -1;
}

// Compared with "" in the tests, so that a failure prints the faults themselves and not just their
// count.
std::string faultsOf(const picture_source::Picture& picture) {
  std::string out;
  for (const auto& fault : picture.faults) out += std::to_string(fault.line) + ": " + fault.message + '\n';
  return out;
}

// Goes the full circle from memory to source, memory, image, view and source again, comparing
// after each reading. The assertions stop the test early because a faulty result has no cells
// worth comparing.
TEST(PictureSource, EveryCharacterAndAttributeSurvivesSourceImageAndShow) {
  const ScreenMemory cells = everyByteScreen();
  const std::string source = writePicture(cells, {"every byte"});
  const picture_source::Picture read = readPicture(source);
  ASSERT_EQ(faultsOf(read), "");
  EXPECT_EQ(read.cells, cells);

  const std::vector<std::uint8_t> image = makeScreenImage(read.cells);
  const picture_view::ScreenImageView view = viewScreenImage(image);
  ASSERT_TRUE(view.isScreenImage);
  EXPECT_TRUE(view.wholeScreen);
  EXPECT_EQ(view.cells, cells);
  EXPECT_EQ(writePicture(view.cells, {"every byte"}), source);
}

TEST(PictureSource, BlankLookingBytesKeepTheirOwnSymbols) {
  ScreenMemory cells = everyByteScreen();
  cells[cellAt(1, 1)] = 0x00;
  cells[cellAt(1, 2)] = 0x20;
  cells[cellAt(1, 3)] = 0xFF;
  const std::vector<std::string> source = lines(writePicture(cells));
  // Eight bytes are exactly the bar and three cells: 1 for the bar, 3 for the first symbol, 1 for
  // the blank and 3 for the second symbol.
  EXPECT_EQ(source[static_cast<std::size_t>(rowLine(source, "text", 1)) - 1].substr(0, 8), "|\u2400 \u237D");
}

TEST(PictureSource, LayersFillTheCharacterAndBothHalvesOfTheAttribute) {
  ScreenMemory cells{};
  std::vector<std::string> source = lines(writePicture(cells));
  // An empty screen is all 00h, each cell of the text layer the three bytes of its symbol.
  const auto setCell = [&](std::string_view layer, int row, int column, std::string_view cell) {
    std::string& line = source[static_cast<std::size_t>(rowLine(source, layer, row)) - 1];
    const bool text = layer == "text";
    // Replaces by byte position, which holds only while the text cells before it are three bytes
    // long: column 80 starts at 1 + 79 * 3 = 238. The digit layers have one byte per cell, so
    // there column 80 is index 80.
    line.replace(text ? 1 + static_cast<std::size_t>(column - 1) * 3 : static_cast<std::size_t>(column), text ? 3 : 1,
                 cell);
  };
  setCell("text", 3, 80, "\u2593");      // B2h, the darkest shade
  setCell("foreground", 3, 80, "e");     // yellow, small letters read too
  setCell("background", 3, 80, "C");     // red, blinking
  setCell("text", 25, 1, "\u00A0");      // a no-break space is FFh
  const picture_source::Picture read = readPicture(joined(source));
  ASSERT_EQ(faultsOf(read), "");
  EXPECT_EQ(read.cells[cellAt(3, 80)], 0xB2);
  // The foreground digit is the low half and the background digit the high half, whichever case
  // the letter was in.
  EXPECT_EQ(read.cells[cellAt(3, 80) + 1], 0xCE);
  EXPECT_EQ(read.cells[cellAt(25, 1)], 0xFF);
  // The cell to the left must be untouched, which would show a digit stored one column off.
  EXPECT_EQ(read.cells[cellAt(3, 79) + 1], 0x00);
}

TEST(PictureSource, WindowsLineEndsCommentsAndBlanksAfterTheBarAreIgnored) {
  const ScreenMemory cells = everyByteScreen();
  std::string crlf;
  for (const std::string& line : lines(writePicture(cells))) {
    // Rows get blanks after the bar, then a comment and an empty line; the other lines get only
    // the Windows line end. If either extra line counted as a row, the layers would come out too
    // long.
    crlf += line + (line.starts_with("|") ? "  \r\n# between rows\r\n\r\n" : "\r\n");
  }
  const picture_source::Picture read = readPicture(crlf);
  ASSERT_EQ(faultsOf(read), "");
  EXPECT_EQ(read.cells, cells);
}

// A valid source damaged one way per case; each fault names its line.
struct Damage {
  const char* name;
  // Changes the lines in place, on a copy made for the case.
  std::function<void(std::vector<std::string>&)> apply;
  // Asked after the damage, since inserting or erasing lines moves the ones that follow.
  std::function<int(const std::vector<std::string>&)> line;
  std::string message;
  // Stays 1 for a fault of the whole line; a fault in cell N expects N + 1.
  int column = 1;
};

// Gives a reference into the source, so that a case can edit the row directly. The layer name must
// still be there: the -1 of rowLine would become a huge index.
std::string& row(std::vector<std::string>& source, std::string_view layer, int n) {
  return source[static_cast<std::size_t>(rowLine(source, layer, n)) - 1];
}

// Finds the first line that equals the text entirely, counted from 1, so callers take 1 off to
// index with it.
int lineOf(const std::vector<std::string>& source, std::string_view text) {
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == text) return static_cast<int>(i) + 1;
  }
  return -1;
}

TEST(PictureSource, DamagedSourcesGiveFaultsNamingTheLine) {
  // Makes a function that finds the row later, in the damaged source. It captures by copy because
  // its layer and row number are gone by the time it is called.
  const auto at = [](std::string_view layer, int n) {
    return [=](const std::vector<std::string>& s) { return rowLine(s, layer, n); };
  };
  // Each case makes one edit to a source that is otherwise valid. Edits that replace a single byte
  // in a text row rely on that row's first cell being one byte long; the rest of a longer
  // character would be reported as broken UTF-8. The extra row is a copy of row 25, so nothing but
  // the count is wrong with it.
  const std::vector<Damage> cases = {
      {"three cells too many", [](auto& s) { row(s, "text", 7).insert(1, "abc"); }, at("text", 7),
       "row of 83 cells (80 expected)"},
      {"one cell too few", [](auto& s) { row(s, "foreground", 2).erase(1, 1); }, at("foreground", 2),
       "row of 79 cells (80 expected)"},
      {"no closing bar", [](auto& s) { row(s, "text", 1).pop_back(); }, at("text", 1),
       "row without its closing bar"},
      {"glyph code page 437 lacks", [](auto& s) { row(s, "text", 2).replace(1, 1, "\u00A9"); }, at("text", 2),
       "cell 1: U+00A9 is no glyph of code page 437", 2},
      {"a tab", [](auto& s) { row(s, "text", 2).replace(1, 1, "\t"); }, at("text", 2),
       "cell 1: U+0009 is no glyph of code page 437", 2},
      {"broken UTF-8", [](auto& s) { row(s, "text", 9)[1] = '\xFF'; }, at("text", 9),
       "cell 1: bytes that are no UTF-8", 2},
      {"colour that is no digit", [](auto& s) { row(s, "background", 25)[80] = 'G'; }, at("background", 25),
       "cell 80: U+0047 is no hex digit (0-9, A-F)", 81},
      {"a row missing", [](auto& s) { s.erase(s.begin() + rowLine(s, "foreground", 25) - 1); },
       [](const auto& s) { return lineOf(s, "foreground"); }, "foreground layer of 24 rows (25 expected)"},
      {"a row too many",
       [](auto& s) { s.insert(s.begin() + rowLine(s, "text", 25), row(s, "text", 25)); }, at("text", 26),
       "more than 25 rows in the layer"},
      {"a layer missing",
       [](auto& s) { s.erase(s.begin() + lineOf(s, "background") - 1, s.end()); },
       [](const auto& s) { return static_cast<int>(s.size()); }, "no background layer"},
      {"layers out of order",
       [](auto& s) {
         // The source now has two background layers and no foreground, which gives further faults.
         // The renamed line comes first, so its fault leads the sorted list, and lineOf finds that
         // same line.
         s[static_cast<std::size_t>(lineOf(s, "foreground")) - 1] = "background";
       },
       [](const auto& s) { return lineOf(s, "background"); },
       "background layer before the foreground layer (the order is text, foreground, background)"},
      {"a line that is nothing", [](auto& s) { s.insert(s.begin(), "txt"); },
       [](const auto&) { return 1; },
       "unknown line (a layer name: text, foreground or background; a row between bars; or a comment after #)"},
      {"a row before any layer", [](auto& s) { s.insert(s.begin(), "|x|"); }, [](const auto&) { return 1; },
       "row before the first layer name"},
  };
  const std::vector<std::string> valid = lines(writePicture(everyByteScreen()));
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    std::vector<std::string> source = valid;
    damage.apply(source);
    const picture_source::Picture read = readPicture(joined(source));
    // front() needs at least one fault, so this has to end the test and not merely record a
    // failure.
    ASSERT_FALSE(read.faults.empty());
    // Only the first fault is compared, because one damage can cause several.
    EXPECT_EQ(read.faults.front().line, damage.line(source));
    EXPECT_EQ(read.faults.front().column, damage.column);
    EXPECT_EQ(read.faults.front().message, damage.message);
  }
}

TEST(PictureSource, EveryFaultyRowIsReportedNotOnlyTheFirst) {
  std::vector<std::string> source = lines(writePicture(everyByteScreen()));
  // The row still ends in a bar, so the old closing bar becomes a cell: 80 cells, the bar and the
  // x make 82.
  row(source, "text", 2) += "x|";
  row(source, "foreground", 5)[3] = 'z';
  const picture_source::Picture read = readPicture(joined(source));
  // Exactly two also shows that a faulty row still counts, as otherwise each layer would be
  // reported short too.
  ASSERT_EQ(read.faults.size(), 2u);
  EXPECT_EQ(read.faults[0].line, rowLine(source, "text", 2));
  EXPECT_EQ(read.faults[1].line, rowLine(source, "foreground", 5));
}

// Builds the seven header bytes, each number low byte first, then the data and the tail. The
// length is given apart from the data so that a file can claim more than it holds: 4000 is written
// as A0h 0Fh. An empty tail leaves out the end mark.
std::vector<std::uint8_t> imageFile(std::uint16_t offset, std::uint16_t length, std::vector<std::uint8_t> data,
                                    std::vector<std::uint8_t> tail = {0x1A}) {
  std::vector<std::uint8_t> file = {0xFD, 0x00, 0xB8, static_cast<std::uint8_t>(offset & 0xFF),
                                    static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>(length >> 8)};
  file.reserve(file.size() + data.size() + tail.size());
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

// Looks for a part of a note, as a view carries several notes and their other details are not the
// point of a case.
bool hasNote(const picture_view::ScreenImageView& view, std::string_view part) {
  for (const std::string& note : view.notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(ScreenImageView, FilesTheViewerRefusesSayWhy) {
  // Each file fails in one respect: the three bytes start with the right signature, and the one
  // starting with 'M' (4Dh) is longer than a header.
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
    std::string note;
  } cases[] = {
      {"empty", {}, "no screen image: the file is empty"},
      {"shorter than the header", {0xFD, 0x00, 0xB8}, "no screen image: 3 bytes, shorter than the 7-byte header"},
      {"another signature", {'M', 'Z', 0, 0, 0, 0, 0, 0, 0}, "no screen image: its first byte is 4Dh, not the signature FDh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const picture_view::ScreenImageView view = viewScreenImage(c.file);
    EXPECT_FALSE(view.isScreenImage);
    // A refused file gets its reason and no notes on header or placement, and the tool prints only
    // the first.
    ASSERT_EQ(view.notes.size(), 1u);
    EXPECT_EQ(view.notes.front(), c.note);
  }
}

TEST(ScreenImageView, PartialImagesArePlacedOnABlankScreenAsTheViewerWould) {
  // Two cells, each a character and its attribute, so a shift by one byte shows up as characters
  // and colours changing places.
  const std::vector<std::uint8_t> ab = {'A', 0x1E, 'B', 0x4F};
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t firstByte;  // where 'A' lands; past the screen when nothing is shown
    std::string note;
  } cases[] = {
      {"one row down", imageFile(160, 4, ab), cellAt(2, 1), "placed on a blank screen: bytes 160 to 163"},
      {"truncated data", imageFile(0, 4000, ab, {}), 0, "truncated: 4 of its 4000 data bytes present"},
      {"odd offset", imageFile(3, 4, ab), 3, "odd offset"},
      {"running past the end", imageFile(3998, 4, ab), 3998, "2 data bytes fall beyond the screen"},
      {"offset beyond the screen", imageFile(4000, 4, ab), kScreenBytes, "nothing is shown"},
      {"no end mark", imageFile(160, 4, ab, {}), cellAt(2, 1), "no 1Ah after the data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const picture_view::ScreenImageView view = viewScreenImage(c.file);
    ASSERT_TRUE(view.isScreenImage);
    // Holds for the truncated file too: it starts at 0 and claims 4000 bytes, but has only four.
    EXPECT_FALSE(view.wholeScreen);
    EXPECT_TRUE(hasNote(view, c.note)) << joined(view.notes);
    ScreenMemory expected{};
    for (std::size_t at = 0; at < expected.size(); at += 2) expected[at] = 0x20, expected[at + 1] = 0x07;
    // The second bound drops what runs past the screen: from 3998 only 'A' and its attribute fit,
    // and from kScreenBytes nothing does. From the odd offset 3, 'A' lands on the second cell's
    // attribute and 1Eh becomes the third cell's character.
    for (std::size_t i = 0; i < ab.size() && c.firstByte + i < expected.size(); ++i) expected[c.firstByte + i] = ab[i];
    if (std::string_view(c.name) == "truncated data") expected[2] = 'B', expected[3] = 0x4F;
    EXPECT_EQ(view.cells, expected);
  }
}

TEST(ScreenImageView, AnsiPreviewShowsGlyphsNeverRawControlsInPcColours) {
  ScreenMemory cells{};
  for (std::size_t at = 0; at < cells.size(); at += 2) cells[at] = 0x20, cells[at + 1] = 0x07;
  cells[cellAt(1, 1)] = 0x1B, cells[cellAt(1, 1) + 1] = 0x1E;  // yellow on blue
  cells[cellAt(1, 2)] = 0xDB, cells[cellAt(1, 2) + 1] = 0x84;  // red, blinking
  cells[cellAt(1, 3)] = 0x00, cells[cellAt(1, 3) + 1] = 0x06;  // brown
  const std::string preview = picture_view::ansiPreview(cells);
  const std::vector<std::string> rows = lines(preview);
  ASSERT_EQ(rows.size(), 25u);
  // 1Eh is bright 6 on 1, which the terminal numbers 93 and 44; 84h is 4 on 0 with the blink bit,
  // so 31, 40 and 5. Byte 1Bh has to come out as an arrow, since a raw one would start an escape
  // sequence.
  EXPECT_TRUE(rows[0].starts_with("\x1b[0;93;44m\u2190\x1b[0;31;40;5m\u2588\x1b[0;33;40m \x1b[0;37;40m "))
      << rows[0];
  // Without the reset the last cell's colours would run on into whatever the terminal prints next.
  for (const std::string& line : rows) EXPECT_TRUE(line.ends_with("\x1b[0m"));
}

// The tool itself, run as the build runs it.
class PictureToolRun : public ::testing::Test {
 protected:
  CommandOutcome run(const std::string& command) const { return dir_.run(command); }
  CommandOutcome tool(const std::string& args) const { return run(shellQuoted(PICTURE_TOOL) + " " + args); }
  void write(const std::string& name, const std::string& bytes) const { dir_.writeText(name, bytes); }
  static std::string slurp(const fs::path& path) { return ScratchFolder::contents(path); }

  // GoogleTest makes a new fixture object for each test, so no test finds the files of another
  // here.
  const ScratchFolder dir_{"picture_tool"};
};

TEST_F(PictureToolRun, ShippedPicturesBuildIntoWholeScreenImages) {
  for (const char* name : {"brisel", "velmard"}) {
    SCOPED_TRACE(name);
    const std::string source = std::string(PICTURES_SOURCE_DIR) + "/" + name + ".pic";
    const CommandOutcome built = tool("build '" + source + "' " + name + ".bsv");
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string image = slurp(dir_ / (std::string(name) + ".bsv"));
    // 7 header bytes, 4000 bytes of cells and the end mark.
    ASSERT_EQ(image.size(), 4008u);
    // The length 7 is needed because the text holds zero bytes; without it the string would end
    // after FDh. The last two bytes are 0FA0h, which is 4000.
    EXPECT_EQ(image.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
    EXPECT_EQ(image.back(), '\x1A');
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    EXPECT_TRUE(viewScreenImage(bytes).wholeScreen);
    // What the build made must be what the source says, and show must give the source's layers back.
    const CommandOutcome shown = tool(std::string("show ") + name + ".bsv");
    ASSERT_EQ(shown.status, 0) << shown.err;
    write("again.pic", shown.out);
    ASSERT_EQ(tool("build again.pic again.bsv").status, 0);
    // The images are compared and not the sources, since show writes comments of its own that the
    // shipped source need not have.
    EXPECT_EQ(slurp(dir_ / "again.bsv"), image);
  }
}

TEST_F(PictureToolRun, FaultySourceIsReportedByPlaceAndLeavesNoImage) {
  std::vector<std::string> source = lines(writePicture(everyByteScreen()));
  row(source, "text", 3).insert(1, "abc");
  write("brisel.pic", joined(source));
  // An image is there beforehand, so the test shows that a failed build removes the old one and
  // does not merely write none.
  write("brisel.bsv", "an image from an earlier build");
  const CommandOutcome built = tool("build brisel.pic brisel.bsv");
  EXPECT_EQ(built.status, 1);
  // The whole of stderr is compared, so a second fault or any other message would fail the test.
  EXPECT_EQ(built.err,
            "brisel.pic:" + std::to_string(rowLine(source, "text", 3)) + ":1: row of 83 cells (80 expected)\n");
  EXPECT_FALSE(fs::exists(dir_ / "brisel.bsv"));
  EXPECT_FALSE(fs::exists(dir_ / "brisel.bsv.partial"));
}

TEST_F(PictureToolRun, ShowSaysWhenAFileIsNoScreenImage) {
  // The right signature but fewer than seven bytes, with the length given because of the zero
  // byte. The other file is long enough but starts with the wrong byte.
  write("short.bsv", std::string("\xFD\x00", 2));
  write("text.bsv", "just some words\n");
  for (const char* name : {"short.bsv", "text.bsv"}) {
    for (const char* option : {"", "--ansi "}) {
      SCOPED_TRACE(std::string(option) + name);
      const CommandOutcome shown = tool(std::string("show ") + option + name);
      EXPECT_EQ(shown.status, 1);
      // Both forms must refuse before they print any part of a screen.
      EXPECT_EQ(shown.out, "");
      EXPECT_TRUE(shown.err.starts_with(std::string(name) + ": no screen image: ")) << shown.err;
    }
  }
}

TEST_F(PictureToolRun, ShowOfAPartialImageBuildsBackIntoTheScreenTheViewerWouldShow) {
  // Claims 400 bytes from an odd offset but holds three: 'A' goes to byte 161, the attribute of
  // row 2 column 1, and 'B' and 'C' to the character and attribute of column 2.
  const std::vector<std::uint8_t> file = imageFile(161, 400, {'A', 'B', 'C'}, {});
  write("part.bsv", std::string(file.begin(), file.end()));
  const CommandOutcome shown = tool("show part.bsv");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("# truncated: 3 of its 400 data bytes present"), std::string::npos) << shown.out;
  // The notes stand in the output as comment lines, so it reads as a source just as it is.
  const picture_source::Picture read = readPicture(shown.out);
  ASSERT_EQ(faultsOf(read), "");
  EXPECT_EQ(read.cells, viewScreenImage(file).cells);
}

// The launcher as installed: from anywhere, through a link, it runs the program among the pictures.
TEST_F(PictureToolRun, InstalledLauncherStartsTheProgramInThePictureFolder) {
  // The blank in the folder's name makes any unquoted path in the launcher fail.
  const fs::path prefix = dir_ / "moved prefix";
  const CommandOutcome installed = run(std::string("'") + CMAKE_COMMAND + "' --install '" + BUILD_DIR + "' --prefix '" +
                            prefix.string() + "' --component pictures");
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  EXPECT_TRUE(fs::exists(prefix / "share/hintview/brisel.bsv"));
  EXPECT_TRUE(fs::exists(prefix / "share/hintview/velmard.bsv"));

  const fs::path program = prefix / "libexec/hintview/hintview";
  fs::create_directories(program.parent_path());
  // Prints the folder it was started in and then each argument in brackets, so that 'two words'
  // split in two would give two lines.
  write("stand-in", "#!/bin/sh\npwd\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
  fs::copy_file(dir_ / "stand-in", program);
  // The file was written as plain text and the copy takes over its permissions, so the right to
  // execute has to be added.
  fs::permissions(program, fs::perms::owner_all);
  fs::create_directories(dir_ / "elsewhere");
  // The link lies outside the prefix, so the launcher must follow it to find the program and the
  // pictures.
  fs::create_symlink(prefix / "bin/hintview", dir_ / "elsewhere/hv");

  const CommandOutcome started = run("cd elsewhere && ./hv 'two words' x");
  ASSERT_EQ(started.status, 0) << started.err;
  // canonical resolves links in the scratch folder's own path, so the folder is expected in its
  // resolved form.
  EXPECT_EQ(started.out, fs::canonical(prefix / "share/hintview").string() + "\n[two words]\n[x]\n");
}

}  // namespace
