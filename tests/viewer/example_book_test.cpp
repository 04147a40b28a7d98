// The example book (examples/saltmere.txt) as the terminal and the page run it, here on the in-memory
// platform: read by the book's reader, its picture held as the book's folder has it, and its hints in
// steps walked from the start-up with the keys a player types.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_source.h"
#include "screen/memory_platform.h"
#include "screen/run_program.h"
#include "support/screen_dump.h"
#include "viewer/program.h"
#include "viewer_fixture.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExampleBook : public ::testing::Test {
 protected:
  void SetUp() override {
    reading_ = book_source::readBookSource(readAll(EXAMPLE_BOOK));
    ASSERT_TRUE(reading_.ok()) << reading_.faults.front().line << ": " << reading_.faults.front().message;
    items_.emplace(reading_.book);
    for (const book_source::PictureName& picture : reading_.book.pictures) pictures_.push_back(picture.name);
  }

  // A run of the viewer on the example book: any key on the title screen and on its one picture, then
  // `lines`. Gives the rows below the last prompt that shows `lines`' last line, down to the cursor.
  Rows runWith(const std::vector<std::string>& lines) {
    MemoryPlatform platform;
    platform.holdFolder(fs::path(EXAMPLE_BOOK).parent_path());
    platform.typeText("ab");
    for (const std::string& line : lines) platform.typeLine(line);
    EXPECT_THROW(runProgram(platform, viewerProgram(ViewerBook{items_->view(), pictures_})), ScriptExhausted);
    const Rows rows = splitLines(screenText(platform.lastPresented()));
    const std::string prompt = "Your selection: " + lines.back();
    for (int row = platform.lastCursorRow() - 1; row >= 1; --row) {
      if (rows[static_cast<std::size_t>(row - 1)] == prompt) {
        return Rows(rows.begin() + row, rows.begin() + platform.lastCursorRow());
      }
    }
    ADD_FAILURE() << "no prompt \"" << prompt << "\" on the last screen";
    return rows;
  }

 private:
  book_source::Reading reading_;
  std::optional<book_source::BookItems> items_;
  std::vector<std::string> pictures_;
};

TEST_F(ExampleBook, ItsHintsInStepsComeAStepAPressAndTheCountStaysForTheRun) {
  const std::string caves = "The caves are pitch dark. How do I see where I am going?";
  const std::string step1 = "A lamp would blow out in the draught. What in the caves gives light of its own?";
  const std::string step2 = "The glowing moss on the cave mouth gives light while it is kept wet.";
  const std::string step3 = "Scrape some moss into the empty jar from the ferry and pour sea water over it.";
  const struct {
    std::string what;
    std::vector<std::string> lines;
    Rows below;  // the rows below the last "H", from its blank line to the problem shown again
  } cases[] = {
      {"the first step", {"2", "H"}, {"", "Hint 1 of 3:", step1, "", "", "Problem:", caves}},
      {"the second", {"2", "H", "H"}, {"", "Hint 2 of 3:", step2, "", "", "Problem:", caves}},
      {"the third, after N and P", {"2", "H", "H", "N", "P", "H"}, {"", "Hint 3 of 3:", step3, "", "", "Problem:", caves}},
      {"the last again, after the menu", {"2", "H", "H", "H", "C", "2", "H"},
       {"", "Hint 3 of 3:", step3, "", "", "Problem:", caves}},
      {"the next problem's own first step", {"2", "H", "N", "H"},
       {"", "Hint 1 of 2:", "The tide keeps to a timetable. Where in the village would it be written?", "", "",
        "Problem:", "The tide comes in and drowns me in the second cave."}},
      {"a problem of one hint", {"1", "H", "H"},
       {"", "Hint:",
        "Se\xA4ora Ib\xA0\xA4" "ez will not sail while the fog  bell is silent. The bell rope on the",
        "harbour wall  has rotted  through. Mend it  with the tarred  line from  the net",
        "shed, then ring the bell twice.", "", "", "Problem:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rows below = runWith(c.lines);
    if (below.size() > c.below.size()) below.resize(c.below.size());
    EXPECT_EQ(below, c.below);
  }
}

}  // namespace
