/*
 * Builds a run of the viewer for a test, carries out one piece of it and reads the result back
 * from screen memory. The screen record is tied to a platform and the viewer's records to a book,
 * so either can be replaced while the other stays. The row readers work from the cursor upwards,
 * which lets a test look at just what was printed after a given line.
 */
#include "viewer_fixture.h"

#include "book/category_catalogue.h"
#include "screen/run_program.h"
#include "support/failure_report.h"
#include "support/screen_dump.h"
#include "viewer/program.h"

// "-" opens a category, "*" ends a question, "/" ends a problem and "$$$" ends the book.
const std::vector<HintItem> kTestBook = {
    "Test Quest",
    "-Alpha",
    "Where is the key?", "*", "Under the mat.", "Look twice.", "/",
    "How do I open the gate?", "It will not move.", "*", "Pull the lever.", "/",
    "Who guards the bridge?", "*", "/",
    "-Beta",
    "What now?", "*", "Rest.", "/",
    "-Gamma",
    "$$$",
};

void ViewerTest::SetUp() { restart(); }

void ViewerTest::restart(std::span<const HintItem> items) {
  // The screen refers to `keys`, so it is taken down before the platform is replaced.
  viewer_.reset();
  screen_.reset();
  keys = MemoryPlatform{};
  screen_.emplace(keys);
  viewer_.emplace(ViewerBook{items, shippedViewerBook().pictures});
}

void ViewerTest::showOn(Platform& platform) {
  screen_.reset();
  screen_.emplace(platform);
}

void ViewerTest::openBook(std::span<const HintItem> items) {
  viewer_.reset();
  viewer_.emplace(ViewerBook{items, shippedViewerBook().pictures});
  ViewerState& state = viewerState();
  // The title is the first item, and the scan goes on from the item after it, so these three steps
  // must keep their order.
  rewindBook();
  state.title = readItem();
  scanCatalogue(state.categoryCount, state.lineItem);
}

Stop ViewerTest::run(const std::function<void()>& part) {
  try {
    // Exceptions other than `ScriptExhausted` pass through to the test.
    if (runPiece(part)) return Stop::ProgramEnded;
  } catch (const ScriptExhausted&) {
    return Stop::WaitingForKey;
  }
  return Stop::Returned;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // At the last piece `end` is npos, and `substr` cuts the huge length to the rest of the text.
    // An empty text gives one empty line.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

std::vector<std::string> ViewerTest::rows(int first, int last) const {
  return splitLines(screenText(textScreen().memory, first, last));
}

std::vector<std::string> ViewerTest::colours(int first, int last) const {
  return splitLines(foregroundText(textScreen().memory, first, last));
}

namespace {

int lastRowReading(const std::string& line) {
  // Searching upwards finds the latest of several equal rows. Rows count from 1, so 0 can mean not
  // found.
  for (int row = textScreen().cursorRow; row >= 1; --row) {
    if (screenText(textScreen().memory, row, row) == line) return row;
  }
  return 0;
}

}  // namespace

std::vector<std::string> ViewerTest::rowsBelowLast(const std::string& line) const {
  int row = lastRowReading(line);
  if (row == 0 || row == textScreen().cursorRow) return {};
  return rows(row + 1, textScreen().cursorRow);
}

std::vector<std::string> ViewerTest::coloursBelowLast(const std::string& line) const {
  int row = lastRowReading(line);
  if (row == 0 || row == textScreen().cursorRow) return {};
  return colours(row + 1, textScreen().cursorRow);
}

int ViewerTest::reportedFailure() const {
  return static_cast<int>(reportedFailureIn(screenText(textScreen().memory)));
}
