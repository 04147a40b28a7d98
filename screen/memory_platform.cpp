/*
 * Plays screen, keyboard, clock and files from memory, so a run needs no real device. Keys and
 * breaks wait in one queue, script_, in typing order; takeKey and sleepUntilKey consume it from
 * the front, and a break reached there sets break_. Files must be held under a name before
 * readFile can find them, and output calls are only recorded or counted.
 */
#include "screen/memory_platform.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

void MemoryPlatform::typeKey(Key key) { script_.push_back({key, false}); }

void MemoryPlatform::typeText(std::string_view bytes) {
  for (char byte : bytes) typeKey(characterKey(static_cast<std::uint8_t>(byte)));
}

void MemoryPlatform::typeLine(std::string_view bytes) {
  typeText(bytes);
  typeKey(kEnterKey);
}

void MemoryPlatform::typeBreak() { script_.push_back({Key{}, true}); }

void MemoryPlatform::noteBreak() { break_ = true; }

std::size_t MemoryPlatform::keysWaiting() const {
  return static_cast<std::size_t>(
      std::count_if(script_.begin(), script_.end(), [](const Entry& entry) { return !entry.isBreak; }));
}

void MemoryPlatform::present(const ScreenUpdate& update) {
  lastPresented_ = update.cells;
  lastCursorRow_ = update.cursorRow;
  lastCursorColumn_ = update.cursorColumn;
  lastCursorVisible_ = update.cursorVisible;
  scrolledLines_ += update.scrolledLines;
  ++presents_;
}

// Consumes the whole run of breaks at the front, so several in a row count as one, and stops at
// the first key.
bool MemoryPlatform::pressScriptedBreak() {
  bool pressed = false;
  while (!script_.empty() && script_.front().isBreak) {
    break_ = pressed = true;
    script_.pop_front();
  }
  return pressed;
}

// With a, break, b queued, three calls give a, nothing (break_ now set), then b.
std::optional<Key> MemoryPlatform::takeKey() {
  // The keys behind a break are typed after it: the program sees the break first.
  if (pressScriptedBreak() || script_.empty()) return std::nullopt;
  const Key key = script_.front().key;
  script_.pop_front();
  return key;
}

// An empty script with no break noted can never yield a key, so this throws instead of waiting
// forever.
void MemoryPlatform::sleepUntilKey() {
  pressScriptedBreak();
  if (break_ || !script_.empty()) return;
  throw ScriptExhausted{};
}

bool MemoryPlatform::breakNoted() const { return break_; }

// Drops queued breaks too, but a break already noted stays noted.
void MemoryPlatform::discardKeys() { script_.clear(); }

void MemoryPlatform::bell() { ++bells_; }

Platform::Clock::time_point MemoryPlatform::now() { return now_; }

// Time moves only here and never backwards: a moment already past leaves the clock unchanged.
void MemoryPlatform::sleepUntil(Clock::time_point when) { now_ = std::max(now_, when); }

void MemoryPlatform::holdFolder(const std::filesystem::path& folder) {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    holdFile(entry.path().filename().string(),
             {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
}

// Holding a name again replaces its bytes and any failure set for it.
void MemoryPlatform::holdFile(const std::string& name, std::vector<std::uint8_t> bytes) {
  files_[name] = {std::move(bytes), FileFailure::kNone};
}

void MemoryPlatform::holdUnreadableFile(const std::string& name, FileFailure failure) { files_[name] = {{}, failure}; }

void MemoryPlatform::removeFile(const std::string& name) { files_.erase(name); }

FileRead MemoryPlatform::readFile(const std::string& name, std::span<std::uint8_t> buffer) {
  // Logged before the lookup, so failed reads count as well.
  filesRead_.push_back(name);
  largestFileBuffer_ = std::max(largestFileBuffer_, buffer.size());
  const auto held = files_.find(name);
  if (held == files_.end()) return {FileFailure::kNotFound, 0};
  if (held->second.failure != FileFailure::kNone) return {held->second.failure, 0};
  // A 25-byte file read into a 10-byte buffer gives its first 10 bytes and size 10, without a
  // failure.
  const std::size_t size = std::min(buffer.size(), held->second.bytes.size());
  std::copy_n(held->second.bytes.begin(), size, buffer.begin());
  return {FileFailure::kNone, size};
}
