// Character output and line input fed arbitrary bytes and keys, between cursor moves and colour
// changes. The input is read as a little program of screen operations. After every operation:
//   - the cursor is inside rows 1-25 and columns 1-80;
//   - a pending scroll stands only on the last column of row 24 or 25, where it was earned;
//   - row 25 changed only when the cursor stood on it as the operation began (output can never move
//     down onto it) or the operation cleared the screen (0Ch);
//   - readLine gives at most 255 bytes, exactly the line its keys edit.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"

namespace {

constexpr std::size_t kBottomRowStart = cellOffset(kScreenRows - 1, 0);

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

std::vector<std::uint8_t> bottomRow() {
  const ScreenMemory& memory = textScreen().memory;
  return {memory.begin() + kBottomRowStart, memory.end()};
}

bool clears(const std::string& bytes) { return bytes.find('\x0C') != std::string::npos; }

// The keys of one line: bytes with their codes, keys without a character, and runs of one key long
// enough to meet the 255-byte limit.
std::vector<Key> scriptedKeys(FuzzedDataProvider& input) {
  std::vector<Key> keys;
  const int count = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < count; ++i) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0: keys.push_back({0, input.ConsumeIntegral<std::uint8_t>()}); break;
      case 1: keys.insert(keys.end(), input.ConsumeIntegralInRange(1, 300), Key{'a', 0}); break;
      default: keys.push_back({input.ConsumeIntegral<std::uint8_t>(), 0}); break;
    }
  }
  keys.push_back({0x0D, 0x1C});
  return keys;
}

// The line that `keys` edit, up to the first Enter.
std::string editedLine(const std::vector<Key>& keys, bool& clearsScreen) {
  std::string line;
  for (const Key& key : keys) {
    if (key.code == 0x0D) break;
    if (key.code == 0x08 || (key.code == 0 && key.scan == 0x4B)) {
      if (!line.empty()) line.pop_back();
    } else if (key.code == 0x1B) {
      line.clear();
    } else if (line.size() < 255) {
      line.push_back(static_cast<char>(key.code));
      clearsScreen = clearsScreen || key.code == 0x0C;
    }
  }
  return line;
}

// Runs one operation; says whether it may clear the screen.
bool runOperation(FuzzedDataProvider& input, MemoryPlatform& platform) {
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0: {
      const std::string text = input.ConsumeRandomLengthString(300);
      printText(text);
      return clears(text);
    }
    case 1: endLine(); return false;
    case 2: {
      const int row = input.ConsumeIntegralInRange(1, 25);
      moveCursor(row, input.ConsumeIntegralInRange(1, 80));
      return false;
    }
    case 3: setColour(input.ConsumeIntegralInRange(0, 31), input.ConsumeIntegralInRange(0, 15)); return false;
    case 4: setColour(input.ConsumeIntegralInRange(0, 31)); return false;
    case 5: printNumberField(input.ConsumeIntegral<int>()); return false;
    case 6: clearScreen(); return true;
    default: {
      const std::string prompt = input.ConsumeRandomLengthString(100);
      const std::vector<Key> keys = scriptedKeys(input);
      for (const Key& key : keys) platform.typeKey(key);
      bool clearsScreen = clears(prompt);
      const std::string expected = editedLine(keys, clearsScreen);
      const std::string line = readLine(prompt);
      check(line.size() <= 255, "a line holds at most 255 bytes");
      check(line == expected, "the line is what its keys edit");
      check(!textScreen().cursorVisible, "the cursor is hidden again after the line");
      platform.discardKeys();  // keys after an early Enter belong to no later line
      return clearsScreen;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  MemoryPlatform platform;
  const RunRecord<TextScreen> run(platform);
  TextScreen& screen = textScreen();
  screen.cursorRow = input.ConsumeIntegralInRange(1, 25);
  screen.cursorColumn = input.ConsumeIntegralInRange(1, 80);
  for (int operations = 0; operations < 64 && input.remaining_bytes() > 0; ++operations) {
    const std::vector<std::uint8_t> bottomBefore = bottomRow();
    const bool startedOnBottomRow = screen.cursorRow == 25;
    const bool mayClear = runOperation(input, platform);
    check(screen.cursorRow >= 1 && screen.cursorRow <= 25, "cursor row 1 to 25");
    check(screen.cursorColumn >= 1 && screen.cursorColumn <= 80, "cursor column 1 to 80");
    check(!screen.scrollPending || (screen.cursorColumn == 80 && screen.cursorRow >= 24),
          "a scroll is pending only after the last column of row 24 or 25");
    if (!startedOnBottomRow && !mayClear) check(bottomRow() == bottomBefore, "row 25 left alone");
  }
  return 0;
}
