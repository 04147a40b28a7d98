// Hostile files where the viewer looks for its pictures, through the real program in a pseudo-terminal:
// each ends in the right failure report, or shows the right screen and goes on; no byte of a file
// reaches the terminal as a control.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/platform.h"
#include "screen/screen_image.h"
#include "support/alternate_glyphs.h"
#include "support/failure_report.h"
#include "viewer_in_pty.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes header(std::uint16_t offset, std::uint16_t length) {
  return {0xFD, 0x00, 0xB8, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
}

// Cells of bytes that a terminal would take as controls, on changing colours.
ScreenMemory controlBytesPicture() {
  static constexpr std::uint8_t kBytes[] = {0x1B, 0x9B, 0x07, 0x00, 0x0D, 0x0A, 0x08, 0x7F, 0x90, 0x9D};
  ScreenMemory memory{};
  for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
    memory[cell * kCellBytes] = kBytes[cell % std::size(kBytes)];
    memory[cell * kCellBytes + 1] = static_cast<std::uint8_t>((cell % 15) + 1 + ((cell / 15) % 8) * 16);
  }
  return memory;
}

// True when `text` is well-formed UTF-8 holding no C1 control (80h-9Fh), which a terminal would obey.
bool noEightBitControls(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (lead == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0) return false;  // U+0080 to U+009F
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The title screen as the program leaves it, the key for it sent: what a picture that places nothing
// must leave in view.
std::string passTitle(PtyTerminal& terminal) {
  EXPECT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  EXPECT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
  const std::string title = terminal.screenText();
  terminal.send(" ");
  return title;
}

// `shownBefore`: a text of the screen the failure came on, which the report must leave in view.
void expectReport(PtyTerminal& terminal, int code, const std::string& shownBefore) {
  const std::optional<int> status = terminal.waitForExit();
  EXPECT_TRUE(exitedWith(status, 0)) << (status ? *status : -1);
  EXPECT_EQ(reportedFailureIn(terminal.screenText()), code) << terminal.screenText();
  EXPECT_NE(terminal.screenText().find(shownBefore), std::string::npos)
      << "the report comes below the screen it failed on";
  EXPECT_EQ(terminal.screenText().find(kMenuPrompt), std::string::npos) << "no menu after a failure";
  expectModesRestored(terminal);
  EXPECT_TRUE(terminal.cursorVisible());
}

void expectCells(const PtyTerminal& terminal, const ScreenMemory& memory, std::size_t cells, bool utf8) {
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const int row = static_cast<int>(cell / kScreenColumns) + 1;
    const int column = static_cast<int>(cell % kScreenColumns) + 1;
    const std::uint8_t byte = memory[cell * kCellBytes], attribute = memory[cell * kCellBytes + 1];
    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
    ASSERT_EQ(terminal.cell(row, column), utf8 ? cp437Glyph(byte) : glyphWithoutUtf8(byte));
    if (utf8) {
      ASSERT_EQ(terminal.pcForeground(row, column), attribute & 0x0F);
    }
    ASSERT_EQ(terminal.pcBackground(row, column), (attribute >> 4) & 0x07);
  }
}

// After a picture that showed: the next key, the second picture, the menu, and out by X.
void expectTheViewerGoesOn(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.sendForNextScreen(" ")) << terminal.screenText();
  const std::size_t before = terminal.bytesReceived();
  terminal.send(" ");
  ASSERT_TRUE(waitForPrompt(terminal, kMenuPrompt, before)) << terminal.screenText();
  terminal.send("x\r");
  EXPECT_TRUE(exitedWith(terminal.waitForExit(), 0));
  expectModesRestored(terminal);
  EXPECT_EQ(terminal.output().find("hintview: "), std::string::npos) << "a sentence on standard error";
}

// Who runs the viewer where file permissions must bite on a test run as root.
constexpr const char* kUnprivilegedUser = "nobody";

struct FailureCase {
  const char* name;
  std::function<void(const PictureFolder&)> damage;
  int code;
  bool withoutPrivileges = false;  // permissions bite only for a user other than root
  bool onSecondPicture = false;
};

TEST(HostilePictures, EachUnusableFileEndsInItsFailureReport) {
  const FailureCase cases[] = {
      {"a directory named as the picture",
       [](const PictureFolder& folder) {
         fs::remove(folder / kFirstPicture);
         fs::create_directory(folder / kFirstPicture);
       },
       75},
      {"a device named as the picture",
       [](const PictureFolder& folder) {
         fs::remove(folder / kFirstPicture);
         fs::create_symlink("/dev/zero", folder / kFirstPicture);
       },
       75},
      {"a FIFO that nobody writes to",
       [](const PictureFolder& folder) {
         fs::remove(folder / kFirstPicture);
         ASSERT_EQ(::mkfifo((folder / kFirstPicture).c_str(), 0600), 0);
       },
       75},
      {"a file without read permission",
       [](const PictureFolder& folder) { fs::permissions(folder / kFirstPicture, fs::perms::none); },
       75, true},
      {"a dangling symbolic link",
       [](const PictureFolder& folder) {
         fs::remove(folder / kFirstPicture);
         fs::create_symlink("nowhere.bsv", folder / kFirstPicture);
       },
       53},
      {"an empty file", [](const PictureFolder& folder) { folder.write(kFirstPicture, {}); }, 54},
      {"six bytes of a header",
       [](const PictureFolder& folder) { folder.write(kFirstPicture, {0xFD, 0, 0xB8, 0, 0, 0xA0}); }, 54},
      {"a text file",
       [](const PictureFolder& folder) { folder.write(kFirstPicture, {'h', 'i', '!', '\n', 'x', 'y', 'z'}); },
       54},
      {"the second picture empty, after the first was shown",
       [](const PictureFolder& folder) { folder.write(kSecondPicture, {}); }, 54, false, true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFolder folder;
    c.damage(folder);
    uid_t runAs = static_cast<uid_t>(-1);
    if (c.withoutPrivileges && ::geteuid() == 0) {
      const passwd* nobody = getpwnam(kUnprivilegedUser);
      if (nobody == nullptr) {
        std::printf("left out \"%s\": run as root, and this machine has no user %s to run the viewer as\n",
                    c.name, kUnprivilegedUser);
        continue;
      }
      const std::string unreachable = folder.openToEveryone();
      ASSERT_EQ(unreachable, "") << "the viewer cannot run as " << kUnprivilegedUser;
      runAs = nobody->pw_uid;
    }
    PtyTerminal terminal(viewerIn(folder, runAs));
    passTitle(terminal);
    std::string shownBefore = kTitleReady;
    if (c.onSecondPicture) {
      ASSERT_TRUE(terminal.waitUntil([&] { return terminal.screenText().find(kTitleReady) == std::string::npos; }));
      ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
      shownBefore = terminal.rowText(12);
      terminal.send(" ");
    }
    expectReport(terminal, c.code, shownBefore);
  }
}

// A FIFO whose writer never writes would hold a read of it for ever: the viewer must refuse it at once,
// report it and end, with the terminal given back.
TEST(HostilePictures, AFifoHeldOpenByASilentWriterIsReportedAndTheViewerEnds) {
  PictureFolder folder;
  const fs::path fifo = folder / kFirstPicture;
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // open for writing, never written to
  ASSERT_GE(writer, 0);
  PtyTerminal terminal(viewerIn(folder));
  passTitle(terminal);
  expectReport(terminal, 75, kTitleReady);
  ::close(writer);
}

// Once the report is on the screen and the terminal given back, standard error (the same terminal
// here) names the file and the folder, and how to start the viewer among its pictures: the last thing
// the program writes.
TEST(HostilePictures, FileFailureIsExplainedAfterTheTerminalIsGivenBack) {
  constexpr const char* kHowToStart =
      "; start the viewer with ./run in its source folder, or with the installed hintview command, which finds "
      "its pictures.";
  const struct {
    const char* name;
    std::function<void(const PictureFolder&)> damage;
    int code;
    std::string told;  // after "hintview: the picture brisel.bsv", FOLDER standing for the folder
  } cases[] = {
      {"not there", [](const PictureFolder& folder) { fs::remove(folder / kFirstPicture); }, 53,
       " was not found in FOLDER"},
      {"an empty file", [](const PictureFolder& folder) { folder.write(kFirstPicture, {}); }, 54,
       " in FOLDER is not a screen image"},
      {"a directory named as the picture",
       [](const PictureFolder& folder) {
         fs::remove(folder / kFirstPicture);
         fs::create_directory(folder / kFirstPicture);
       },
       75, " in FOLDER may not be read (access denied, or it is not a regular file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFolder folder;
    c.damage(folder);
    PtyTerminal terminal(viewerIn(folder));
    passTitle(terminal);
    expectReport(terminal, c.code, kTitleReady);
    std::string told = c.told;
    told.replace(told.find("FOLDER"), 6, fs::canonical(folder.path()).string());
    const std::string sentence = std::string("hintview: the picture ") + kFirstPicture + told + kHowToStart;
    EXPECT_TRUE(terminal.output().ends_with(sentence + "\r\n")) << terminal.output();
  }
}

TEST(HostilePictures, HeaderOnlyPlacesNothingAndTheViewerGoesOn) {
  PictureFolder folder;
  folder.write(kFirstPicture, header(0, 4000));
  PtyTerminal terminal(viewerIn(folder));
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
  const std::string title = terminal.screenText();
  const long long readBefore = bytesRead(terminal.pid());
  terminal.send(" ");
  // Nothing shows: the kernel's count of the bytes the viewer read says when it has taken the key (and
  // read the picture's file), and then it waits for the next key.
  const long long key = 1;
  ASSERT_TRUE(terminal.waitUntil([&] { return bytesRead(terminal.pid()) >= readBefore + key; },
                                 PtyTerminal::kGuard, true));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.screenText(), title) << "the title screen stays as it was";
  expectTheViewerGoesOn(terminal);
}
TEST(HostilePictures, LengthBeyondTheDataPlacesWhatThereIs) {
  PictureFolder folder;
  const Bytes data = {'A', 0x1E, 'B', 0x2F, 'C', 0x4E, 0x1B, 0x07, 0x9B, 0x0C};
  Bytes file = header(0, 65535);
  file.reserve(file.size() + data.size());  // spares g++ 12 a false warning about the copy's bounds
  for (const std::uint8_t byte : data) file.push_back(byte);
  folder.write(kFirstPicture, file);
  PtyTerminal terminal(viewerIn(folder));
  const std::string title = passTitle(terminal);
  ASSERT_TRUE(terminal.waitForText(1, "ABC")) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait());
  ScreenMemory placed{};
  std::copy(data.begin(), data.end(), placed.begin());
  expectCells(terminal, placed, 5, true);
  EXPECT_EQ(terminal.screenText().substr(terminal.screenText().find('\n')), title.substr(title.find('\n')))
      << "below the first row the title screen stays";
  EXPECT_EQ(terminal.bells(), 0);
  expectTheViewerGoesOn(terminal);
}

TEST(HostilePictures, HundredMegabyteFileIsReadOnlyAsFarAsItsHeaderAsks) {
  PictureFolder folder;
  ScreenMemory picture{};
  for (std::size_t i = 0; i < picture.size(); i += 2) {
    picture[i] = static_cast<std::uint8_t>('a' + (i / 2) % 26);
    picture[i + 1] = 0x1F;
  }
  folder.write(kFirstPicture, makeScreenImage(picture));
  fs::resize_file(folder / kFirstPicture, 100'000'000);  // sparse: the rest is a hole
  PtyTerminal terminal(viewerIn(folder));
  passTitle(terminal);
  ASSERT_TRUE(terminal.waitForText(1, "abcdefghij")) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait());
  expectCells(terminal, picture, kScreenCells, true);
  const long long read = bytesRead(terminal.pid());
  EXPECT_GT(read, 4000);
  EXPECT_LT(read, 4'000'000) << "bytes read by the viewer so far";
  expectTheViewerGoesOn(terminal);
}

TEST(HostilePictures, ControlBytesInCellsShowAsGlyphsAndNeverActOnTheTerminal) {
  const ScreenMemory picture = controlBytesPicture();
  const struct {
    const char* name;
    const char* locale;
    bool utf8;
  } cases[] = {{"UTF-8", "C.UTF-8", true}, {"no UTF-8", "C", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFolder folder;
    folder.write(kFirstPicture, makeScreenImage(picture));
    PtyOptions options = viewerIn(folder);
    options.environment = {{"LC_ALL", c.locale}};
    PtyTerminal terminal(options);
    passTitle(terminal);
    const std::size_t before = terminal.output().size();
    ASSERT_TRUE(terminal.waitUntil([&] {
      const std::uint8_t last = picture[3998];
      return terminal.cell(25, 80) == (c.utf8 ? cp437Glyph(last) : glyphWithoutUtf8(last));
    })) << terminal.screenText();
    ASSERT_TRUE(terminal.waitForInputWait());
    expectCells(terminal, picture, kScreenCells, c.utf8);
    EXPECT_EQ(terminal.bells(), 0) << "a cell of 07h rang the bell";
    const std::string shown = terminal.output().substr(before);
    EXPECT_EQ(shown.find('\0'), std::string::npos);
    EXPECT_EQ(shown.find('\a'), std::string::npos);
    if (c.utf8) {
      EXPECT_TRUE(noEightBitControls(shown)) << "a C1 control, raw or as a UTF-8 character";
    } else {
      EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](char b) { return (b & 0x80) != 0; }));
    }
    expectTheViewerGoesOn(terminal);
  }
}

}  // namespace
