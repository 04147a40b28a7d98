// Arbitrary file contents as a screen-image file. The loader must place exactly the bytes that the
// header asks for and the file has, inside the 4,000 bytes, and touch nothing else: not the cells
// around them, not the cursor, the attribute or a pending scroll. A file that is no screen image must
// end in failure 54 with the screen as the failure report leaves it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/screen_image.h"
#include "screen/screen_image_file.h"
#include "screen/text_screen.h"
#include "support/failure_report.h"

namespace {

constexpr const char* kFile = "picture.bsv";

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

// The state the screen is in when the file is loaded: which one depends on the input, so that a
// pending scroll and the bottom rows are covered as well as the middle of the screen.
struct StartState {
  int row, column;
  std::uint8_t attribute;
  bool scrollPending;
};

constexpr StartState kStates[] = {
    {10, 20, 0x1E, false},
    {24, 80, 0x4F, true},
    {25, 1, 0x87, false},
};

ScreenMemory knownCells(std::uint8_t salt) {
  ScreenMemory cells{};
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint8_t>(i * 13 + salt);
  return cells;
}

// The screen of the run in progress put in `state` with `cells`.
void enterState(const StartState& state, const ScreenMemory& cells) {
  TextScreen& screen = textScreen();
  screen.memory = cells;
  screen.cursorRow = state.row;
  screen.cursorColumn = state.column;
  screen.attribute = state.attribute;
  screen.scrollPending = state.scrollPending;
}

// The failure report on the screen, read back from its cells.
std::optional<FailureReport> reportOn(const ScreenMemory& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); i += 2) text.push_back(static_cast<char>(cells[i]));
  return findFailureReport(text);
}

// What placing should give, worked out cell by cell from the file's own bytes.
ScreenMemory expectedAfterPlacing(ScreenMemory cells, std::span<const std::uint8_t> file) {
  const std::size_t offset = file[3] | (file[4] << 8);
  const std::size_t length = file[5] | (file[6] << 8);
  for (std::size_t i = 0; i < length && 7 + i < file.size(); ++i) {
    if (offset + i < cells.size()) cells[offset + i] = file[7 + i];
  }
  return cells;
}

void checkPureFunctions(std::span<const std::uint8_t> file, const ScreenMemory& cells) {
  const std::optional<ScreenImageHeader> header = parseScreenImageHeader(file);
  const bool isImage = file.size() >= 7 && file[0] == 0xFD;
  check(header.has_value() == isImage, "a header is found exactly in files of seven bytes from FDh");
  if (!header) return;
  check(header->segment == (file[1] | (file[2] << 8)), "segment word little-endian");
  check(header->offset == (file[3] | (file[4] << 8)), "offset word little-endian");
  check(header->length == (file[5] | (file[6] << 8)), "length word little-endian");
  // On the heap and exactly its size, so that a write past the 4,000th byte is caught by the sanitizer.
  auto memory = std::make_unique<ScreenMemory>(cells);
  placeScreenImageData(*header, file.subspan(7), *memory);
  check(*memory == expectedAfterPlacing(cells, file), "placed bytes and untouched cells");
}

void checkLoad(std::span<const std::uint8_t> file, const StartState& state, const ScreenMemory& cells) {
  MemoryPlatform platform;
  platform.holdFile(kFile, {file.begin(), file.end()});
  const RunRecord<TextScreen> run(platform);
  enterState(state, cells);
  bool ended = false;
  try {
    loadScreenImage(kFile);
  } catch (const ProgramEnd& end) {
    ended = true;
    check(end.exitCode == 0, "a failure ends with exit code 0");
    check(end.failedFile == kFile && end.fileFailure == kFailureNotScreenImage, "the end names the file");
  }
  const bool isImage = file.size() >= 7 && file[0] == 0xFD;
  check(ended != isImage, "only a file that is no screen image fails");
  check(platform.filesRead().size() == 1, "the file is read once, by its load");
  const TextScreen& screen = textScreen();
  if (isImage) {
    check(screen.memory == expectedAfterPlacing(cells, file), "loaded cells");
    check(screen.cursorRow == state.row && screen.cursorColumn == state.column, "cursor unchanged");
    check(screen.attribute == state.attribute, "attribute unchanged");
    check(screen.scrollPending == state.scrollPending, "pending scroll unchanged");
    check(platform.presents() == 0, "loading alone shows nothing yet");
    return;
  }
  // A failure leaves the screen as the report of failure 54 alone would: nothing of the file shows.
  const std::optional<FailureReport> report = reportOn(screen.memory);
  check(report.has_value(), "a failure report on the screen");
  check(report->code == kFailureNotScreenImage, "failure 54");
  const ScreenMemory failed = screen.memory;
  const int failedRow = screen.cursorRow, failedColumn = screen.cursorColumn;
  MemoryPlatform reference;
  const RunRecord<TextScreen> referenceRun(reference);
  enterState(state, cells);
  try {
    reportFailure(kFailureNotScreenImage, FailurePlace::current(static_cast<unsigned>(report->locator)));
  } catch (const ProgramEnd&) {
  }
  check(failed == textScreen().memory, "the screen holds the report and nothing else");
  check(failedRow == textScreen().cursorRow && failedColumn == textScreen().cursorColumn,
        "the cursor stands after the report");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const ScreenMemory cells = knownCells(static_cast<std::uint8_t>(size));
  checkPureFunctions(file, cells);
  checkLoad(file, kStates[size % std::size(kStates)], cells);
  return 0;
}
