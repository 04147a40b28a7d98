#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/screen_image.h"
#include "screen_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

ScreenMemory patterned() {
  ScreenMemory memory{};
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return memory;
}

Bytes header(std::uint16_t offset, std::uint16_t length) {
  return {0xFD, 0x00, 0xB8, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
}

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
  ASSERT_EQ(file.size(), 7u + 4000u + 1u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), header(0, 4000));
  EXPECT_EQ(file.back(), 0x1A);
  ScreenMemory loaded{};
  placeScreenImageData(*parseScreenImageHeader(file), std::span(file).subspan(7, 4000), loaded);
  EXPECT_EQ(loaded, memory);
}

// Loading files, written to a temporary directory of the test's own.
class LoadScreenImageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "screen-image-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Something on every row and an odd attribute, so that any change shows.
    setColour(11, 4);
    for (int r = 1; r <= kScreenRows; ++r) {
      moveCursor(r, 1);
      printText("row " + std::to_string(r));
    }
    moveCursor(24, 80);
    printText("x");
    before_ = memory();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / "locked.bsv", fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir_ / name).string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // The failure of loading `fileName`, 0 when it loaded; a load changes nothing beside the cells.
  int load(const std::string& fileName) {
    try {
      loadScreenImage(fileName);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
      return reportedFailure();
    }
    EXPECT_TRUE(screen().scrollPending);
    expectCursor(24, 80);
    EXPECT_EQ(screen().attribute, 0x4B);
    return 0;
  }

  fs::path dir_;
  ScreenMemory before_{};
};

TEST_F(LoadScreenImageTest, WholeScreenImageReplacesTheCells) {
  const ScreenMemory picture = patterned();
  EXPECT_EQ(load(write("picture.bsv", makeScreenImage(picture))), 0);
  EXPECT_EQ(memory(), picture);
}

TEST_F(LoadScreenImageTest, PartialImagesChangeOnlyTheirBytes) {
  struct Case {
    const char* name;
    Bytes file;
    std::size_t firstChanged;
    Bytes placed;
  };
  const std::vector<Case> cases = {
      {"truncated data", header(0, 4000) + Bytes{'T', 0x70, 'U'}, 0, {'T', 0x70, 'U'}},
      {"odd offset", header(161, 2) + Bytes{'Z', 'Z'}, 161, {'Z', 'Z'}},
      {"data beyond the 4,000th byte", header(3996, 8) + Bytes{1, 2, 3, 4, 5, 6, 7, 8}, 3996, {1, 2, 3, 4}},
      {"no data at all", header(0, 4000), 0, {}},
      {"more data than the length", header(0, 2) + Bytes{'a', 0x0F, 'b', 0x0F}, 0, {'a', 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().memory = before_;
    EXPECT_EQ(load(write("part.bsv", c.file)), 0);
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
  Bytes wrongSignature = makeScreenImage(patterned());
  wrongSignature[0] = 0xFC;
  const std::vector<Case> cases = {
      {"wrong signature", wrongSignature},
      {"short header", Bytes{0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0}},
      {"empty file", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetTextScreen(platform);
    screen().memory = before_;
    screen().cursorRow = 3;
    const std::string file = write("bad.bsv", c.file);
    EXPECT_EQ(load(file), kFailureNotScreenImage);
    EXPECT_EQ(screenText(memory(), 1, 3), screenText(before_, 1, 3));
    EXPECT_EQ(screenText(memory(), 5, 25), screenText(before_, 5, 25));
  }
}

TEST_F(LoadScreenImageTest, FileErrorsGiveTheirFailureNumbers) {
  write("plain.bsv", header(0, 0));
  fs::create_directory(dir_ / "folder.bsv");
  fs::create_symlink(dir_ / "loop2", dir_ / "loop1");
  fs::create_symlink(dir_ / "loop1", dir_ / "loop2");
  struct Case {
    const char* name;
    std::string file;
    int failure;
  };
  const std::vector<Case> cases = {
      {"missing file", path("missing.bsv"), kFailureFileNotFound},
      {"missing directory", path("nodir/missing.bsv"), kFailurePathNotFound},
      {"a file used as a directory", path("plain.bsv/x.bsv"), kFailurePathNotFound},
      {"a directory", path("folder.bsv"), kFailureAccessDenied},
      {"any other error", path("loop1"), kFailureOtherFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetTextScreen(platform);
    screen().memory = before_;
    EXPECT_EQ(load(c.file), c.failure);
    EXPECT_EQ(screen().failedFile, c.file) << "kept for the caller to tell";
    EXPECT_EQ(screen().fileFailure, c.failure);
  }
}

TEST_F(LoadScreenImageTest, OnlyAFileFailureLeavesAFailedFile) {
  const std::string good = write("good.bsv", makeScreenImage(patterned()));
  EXPECT_EQ(runPiece([&] { loadScreenImage(good); }), std::nullopt);
  EXPECT_EQ(endingFailure([] { setColour(99); }), kFailureBadArgument);
  EXPECT_EQ(screen().failedFile, "");
  EXPECT_EQ(screen().fileFailure, 0);
}

TEST_F(LoadScreenImageTest, UnreadableFileIsFailure75) {
  const std::string file = write("locked.bsv", makeScreenImage(patterned()));
  fs::permissions(file, fs::perms::none);
  if (::geteuid() != 0) {
    EXPECT_EQ(load(file), kFailureAccessDenied);
    return;
  }
  // Root reads any file: the load runs in a child that has given root up for an ordinary user, with
  // the folder open to it so that only the file's own permissions stand in the way.
  const passwd* user = getpwnam("nobody");
  if (user == nullptr) GTEST_SKIP() << "run as root, and this machine has no user nobody to load the file as";
  fs::permissions(fs::path(file).parent_path(), fs::perms::owner_all | fs::perms::others_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0) ::_exit(255);
    ::_exit(load(file));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 255) << "the child could not become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), kFailureAccessDenied);
}

TEST_F(LoadScreenImageTest, TooManyOpenFilesIsFailure67) {
  const std::string file = write("picture.bsv", makeScreenImage(patterned()));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  const int failure = load(file);
  for (int fd : held) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(failure, kFailureTooManyFiles);
}

TEST_F(LoadScreenImageTest, BareNameIsLookedForInTheCurrentDirectory) {
  write("here.bsv", header(0, 2) + Bytes{'H', 0x0E});
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  const int failure = load("here.bsv");
  const std::uint8_t loaded = characterAt(memory(), 1, 1);
  const int otherCase = load("HERE.BSV");
  fs::current_path(previous);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(loaded, 'H');
  EXPECT_EQ(otherCase, kFailureFileNotFound);
}

std::size_t openFiles() {
  std::size_t count = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(LoadScreenImageTest, TheFileIsClosedWhetherItLoadsOrNot) {
  if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd to count open files";
  Bytes wrongSignature = makeScreenImage(patterned());
  wrongSignature[0] = 0x00;
  struct Case {
    const char* name;
    Bytes file;
    int failure;
  };
  // The loads that succeed come first: a failure report changes the cursor that load() checks.
  const std::vector<Case> cases = {
      {"a whole picture", makeScreenImage(patterned()), 0},
      {"truncated data", header(0, 4000) + Bytes{'a'}, 0},
      {"wrong signature", wrongSignature, kFailureNotScreenImage},
      {"short header", Bytes{0xFD, 0x00}, kFailureNotScreenImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write("closed.bsv", c.file);
    const std::size_t before = openFiles();
    EXPECT_EQ(load(file), c.failure);
    EXPECT_EQ(openFiles(), before);
  }
}

std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

TEST_F(LoadScreenImageTest, ReadsNoMoreThanHeaderAndLength) {
  if (bytesReadSoFar() == 0) GTEST_SKIP() << "no read counter in /proc/self/io";
  const std::string file = write("huge.bsv", header(0, 4) + Bytes{'b', 0x0B, 'i', 0x0B});
  fs::resize_file(file, 100'000'000);
  const std::uint64_t before = bytesReadSoFar();
  EXPECT_EQ(load(file), 0);
  EXPECT_LT(bytesReadSoFar() - before, 100'000u);
  EXPECT_EQ(row(1), "biw 1");
}

}  // namespace
