// The boundary between the emulated PC text screen and the world that shows it.
//
// The text screen (text_screen.h) owns the cells, the cursor and the rules of output; a Platform only
// carries them out and brings keys in. Two implementations exist: MemoryPlatform (memory_platform.h),
// scripted, for tests; and the real terminal (terminal/terminal_platform.h). Everything the text screen
// needs from outside goes through this interface, so the core stays free of input and output.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenBytes = kScreenRows * kScreenColumns * 2;  // character, attribute per cell

// The colour text page: cells row by row, each a character byte then an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
using ScreenMemory = std::array<std::uint8_t, kScreenBytes>;

// One key as the PC keyboard reports it: a character code, or code 00h and a scan code for keys that
// have no character (cursor and function keys, Alt combinations).
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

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

class Platform {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Platform() = default;

  // Brings the display up to date with `update`. Called before every wait for the player and at the end.
  virtual void present(const ScreenUpdate& update) = 0;

  // Takes the oldest waiting key; never waits. Keys wait in the order typed.
  virtual std::optional<Key> takeKey() = 0;

  // Blocks, without using the processor, until a key waits or a break has been noted.
  virtual void waitForKey() = 0;

  // True once the break key has been pressed; stays true. The break is noted whenever it comes,
  // also while the program is not reading keys.
  virtual bool breakNoted() = 0;

  // Throws away every key that waits.
  virtual void discardKeys() = 0;

  // Sounds the bell now; the program does not wait for it.
  virtual void bell() = 0;

  virtual Clock::time_point now() = 0;
  virtual void sleepUntil(Clock::time_point when) = 0;
};
