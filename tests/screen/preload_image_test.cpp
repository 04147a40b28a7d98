// Screen-image files read ahead of their use: the load that follows shows what the file held when it
// was read, and a failure met then is reported by that load, as if it had read the file itself.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "screen/screen_image.h"
#include "screen_fixture.h"

namespace fs = std::filesystem;

namespace {

class PreloadImageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    dir_ = fs::temp_directory_path() / ("preload_image_test." + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir_ / name).string();
  }

  static ScreenMemory filledWith(std::uint8_t character) {
    ScreenMemory cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = character, cells[i + 1] = 0x1E;
    return cells;
  }

  fs::path dir_;
};

TEST_F(PreloadImageTest, LoadShowsWhatTheFileHeldWhenItWasRead) {
  const std::string file = write("a.bsv", makeScreenImage(filledWith('A')));
  preloadScreenImage(file);
  write("a.bsv", makeScreenImage(filledWith('B')));
  loadScreenImage(file);
  EXPECT_EQ(memory(), filledWith('A'));
  loadScreenImage(file);  // the next load reads the file afresh
  EXPECT_EQ(memory(), filledWith('B'));
}

TEST_F(PreloadImageTest, FailureMetAheadIsReportedByTheLoad) {
  const std::string missing = (dir_ / "missing.bsv").string();
  preloadScreenImage(missing);
  EXPECT_EQ(screen().cursorRow, 1) << "nothing is reported ahead";
  write("missing.bsv", makeScreenImage(filledWith('C')));
  EXPECT_EQ(endingFailure([&] { loadScreenImage(missing); }), kFailureFileNotFound);
}

}  // namespace
