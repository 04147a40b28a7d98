// The boundary between the emulated PC text screen and the world that shows it.
//
// The text screen (text_screen.h) owns the cells, the cursor and the rules of output; a Platform only
// carries them out, brings keys in (in the vocabulary of pc_keys.h) and reads the files the program
// asks for by name. Implementations: MemoryPlatform (memory_platform.h), scripted, for tests; the real
// terminal (terminal/terminal_platform.h); the web page (web/web_platform.h). Everything the text screen needs from outside goes through this
// interface, so the core stays free of input and output. A platform is bound to the text screen and
// the program run on it only through the run protocol (run_program.h).
//
// Any call may end the program: a platform whose world goes away under the program (the terminal hung
// up or a terminating signal came; a test's script of keys ran out) throws its own end-of-program
// signal, an exception type of that platform. It passes through the text screen and the viewer
// untouched, since nothing there catches, up to the one that started the run, which owns the platform
// and puts its world back. The program's own end, ProgramEnd (program_end.h), is taken by the run
// protocol itself.
//
// Where the input and output happen: present hands the platform the screen, which it may hold instead
// of showing at once; a platform talks to its world only in the calls that look for input, pollInput
// (never waits) and sleepUntilKey (waits), and in sleepUntil, discardKeys, takePendingSignals and
// readFile. Those send what output is held before they look, so the display is up to date whenever the
// program waits. takeKey and breakNoted only look at what those calls have taken in.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "screen/pc_keys.h"

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenColumns;
inline constexpr int kCellBytes = 2;  // character, attribute
inline constexpr int kScreenRowBytes = kScreenColumns * kCellBytes;
inline constexpr int kScreenBytes = kScreenRows * kScreenRowBytes;
// Output scrolls rows 1 to 24 only: row 25 never moves.
inline constexpr int kScrollWindowRows = kScreenRows - 1;

// The colour text page: cells row by row, each a character byte then an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
using ScreenMemory = std::array<std::uint8_t, kScreenBytes>;

// Where the cell of `row` and `column`, each counted from 0 as in memory, starts in ScreenMemory; its
// attribute byte follows. The screen's own rows and columns count from 1: pass row - 1, column - 1.
constexpr std::size_t cellOffset(int row, int column) {
  return static_cast<std::size_t>((row * kScreenColumns + column) * kCellBytes);
}

// What the display must show after an update. `scrolledLines` counts the scrolls of rows 1 to 24 made
// since the previous update, so that a display can move lines instead of redrawing them; the cells are
// the truth either way.
struct ScreenUpdate {
  const ScreenMemory& cells;
  int cursorRow;     // 1 to 25
  int cursorColumn;  // 1 to 80
  bool cursorVisible;
  int scrolledLines;
};

// Why a file could not be read, in the platform's own terms; the screen-image loader gives each its
// failure number (screen_image_file.h).
enum class FileFailure {
  kNone,
  kNotFound,        // the folder is there, the file is not
  kFolderNotFound,  // a folder of the path is missing, or is a file
  kDenied,          // the file or a folder of its path may not be read
  kNotAFile,        // a folder, a FIFO, a device: refused at once, never waited on
  kTooManyOpen,     // no file can be opened before another is closed
  kDeviceFailure,   // the medium failed while the file was read
  kOther,
};

// What readFile found: the bytes placed at the start of the buffer, or why the file was not read.
struct FileRead {
  FileFailure failure = FileFailure::kNone;
  std::size_t size = 0;
};

class Platform {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Platform() = default;

  // Brings the display up to date with `update`. Called before every wait for the player and at the end.
  virtual void present(const ScreenUpdate& update) = 0;

  // Takes the oldest key already taken in, if one waits; no input or output. Keys wait in the order
  // typed.
  virtual std::optional<Key> takeKey() = 0;

  // Never waits: sends the output held, then takes in the input that has come (keys for takeKey, a
  // break, signals). A platform whose keys come in as they are typed has nothing to do.
  virtual void pollInput() {}

  // Blocks, without using the processor, until a key waits for takeKey or a break has been noted;
  // sends the output held first, and takes in whatever input comes meanwhile. Takes no key.
  virtual void sleepUntilKey() = 0;

  // Acts on what the world asked of the program since the last call, before the program goes on: a
  // break is noted; a display resized, or met again after the process was continued, is drawn again;
  // a stop stops the process here until it continues; an ending throws the platform's end-of-program
  // signal. A platform whose world asks nothing of the kind, or tells it as it comes, has nothing to do.
  virtual void takePendingSignals() {}

  // True once the break key has been pressed; stays true. The break is noted whenever it comes, also
  // while the program is not reading keys; where it comes as a signal, takePendingSignals notes it.
  // Only asks: changes nothing.
  virtual bool breakNoted() const = 0;

  // Throws away every key that waits, with those that have come but were not yet taken in.
  virtual void discardKeys() = 0;

  // Sounds the bell now; the program does not wait for it.
  virtual void bell() = 0;

  virtual Clock::time_point now() = 0;
  // Blocks until `when`, the output held sent first; keys typed meanwhile wait for takeKey.
  virtual void sleepUntil(Clock::time_point when) = 0;

  // Reads the file called `name` from its start into `buffer`: all of it, or as much as the buffer
  // takes. A bare name is looked for in the current folder and matched exactly as given. The file is
  // opened and closed within the call. Only a regular file is read: anything else is kNotAFile, found
  // without waiting on it.
  virtual FileRead readFile(const std::string& name, std::span<std::uint8_t> buffer) = 0;
};

// The platform of a text screen that none was bound to: it shows nothing, has no keys, no break, no
// bell and no files, and its clock stands still. Waiting for a key there would wait for ever: that
// throws std::logic_error instead.
Platform& unboundPlatform();
