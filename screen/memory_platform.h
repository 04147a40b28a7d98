// A Platform held entirely in memory, for tests: keys come from a script, the break can be scripted
// among them or noted at once, bells and presented screens are recorded, and time is a counter that
// only sleeps move on.
//
// The script is the platform's input, all of it taken in from the start: pollInput has nothing to do. A
// scripted break is pressed when takeKey or sleepUntilKey reaches it in the script; takeKey then gives
// no key, since the keys behind the break are typed after it. discardKeys empties the whole script.
// When the program waits for a key and the script is empty, sleepUntilKey throws ScriptExhausted, so
// that a test whose script runs out ends instead of hanging.
//
// The clock starts at started() and moves only through sleepUntil.
//
// Files are held by name, with their bytes or with the failure that reading them meets; a name held
// by neither is not found. Every readFile is recorded, so that a test sees which files were read when.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform.h"

struct ScriptExhausted {};

class MemoryPlatform : public Platform {
 public:
  // Keys to be typed, in order. typeText types each byte as a key with that character code.
  void typeKey(Key key);
  void typeText(std::string_view bytes);
  void typeLine(std::string_view bytes);  // the bytes, then Enter
  // A break that is pressed when the program reaches this point of the script.
  void typeBreak();
  // A break noted at once.
  void noteBreak();

  // The file `name` holds `bytes` from now on; or reading it fails with `failure`; or it is gone.
  void holdFile(const std::string& name, std::vector<std::uint8_t> bytes);
  // Every regular file of the disk's `folder`, held under its name (for the tools that run the viewer
  // on this platform with files of the disk). A folder that cannot be read throws filesystem_error.
  void holdFolder(const std::filesystem::path& folder);
  void holdUnreadableFile(const std::string& name, FileFailure failure);
  void removeFile(const std::string& name);
  // The names readFile was asked for, in order, and the largest buffer it was given.
  const std::vector<std::string>& filesRead() const { return filesRead_; }
  std::size_t largestFileBuffer() const { return largestFileBuffer_; }

  int bells() const { return bells_; }
  int presents() const { return presents_; }
  const ScreenMemory& lastPresented() const { return lastPresented_; }
  int lastCursorRow() const { return lastCursorRow_; }
  int lastCursorColumn() const { return lastCursorColumn_; }
  bool lastCursorVisible() const { return lastCursorVisible_; }
  int scrolledLines() const { return scrolledLines_; }  // summed over all presents
  Clock::time_point started() const { return start_; }
  std::size_t keysWaiting() const;

  void present(const ScreenUpdate& update) override;
  std::optional<Key> takeKey() override;
  void sleepUntilKey() override;
  bool breakNoted() const override;
  void discardKeys() override;
  void bell() override;
  Clock::time_point now() override;
  void sleepUntil(Clock::time_point when) override;
  FileRead readFile(const std::string& name, std::span<std::uint8_t> buffer) override;

 private:
  struct HeldFile {
    std::vector<std::uint8_t> bytes;
    FileFailure failure = FileFailure::kNone;
  };
  struct Entry {
    Key key;
    bool isBreak = false;
  };
  bool pressScriptedBreak();  // true when a break was met

  std::deque<Entry> script_;
  std::map<std::string, HeldFile> files_;
  std::vector<std::string> filesRead_;
  std::size_t largestFileBuffer_ = 0;
  bool break_ = false;
  int bells_ = 0;
  int presents_ = 0;
  ScreenMemory lastPresented_{};
  int lastCursorRow_ = 0;
  int lastCursorColumn_ = 0;
  bool lastCursorVisible_ = false;
  int scrolledLines_ = 0;
  Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
  Clock::time_point now_ = start_;
};
