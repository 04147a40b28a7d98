// The boundary between the emulated PC text screen and the world that shows it.
//
// The text screen (text_screen.h) owns the cells, the cursor and the rules of output; a Platform only
// carries them out and brings keys in (in the vocabulary of pc_keys.h). Implementations: MemoryPlatform
// (memory_platform.h), scripted, for tests; the real terminal (terminal/terminal_platform.h); the web
// page (web/web_platform.h). Everything the text screen needs from outside goes through this
// interface, so the core stays free of input and output. A platform is bound to the text screen and
// the program run on it only through the run protocol (run_program.h).
//
// Any call may end the program: a platform whose world goes away under the program (the terminal hung
// up or a terminating signal came; a test's script of keys ran out) throws its own end-of-program
// signal, an exception type of that platform. It passes through the text screen and the viewer
// untouched, since nothing there catches, up to the one that started the run, which owns the platform
// and puts its world back. The program's own end, ProgramEnd (text_screen.h), is taken by the run
// protocol itself.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "screen/pc_keys.h"

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenBytes = kScreenRows * kScreenColumns * 2;  // character, attribute per cell

// The colour text page: cells row by row, each a character byte then an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
using ScreenMemory = std::array<std::uint8_t, kScreenBytes>;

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

  // Acts on what the world asked of the program since the last call, before the program goes on: a
  // break is noted; a display resized, or met again after the process was continued, is drawn again;
  // a stop stops the process here until it continues; an ending throws the platform's end-of-program
  // signal. A platform whose world asks nothing of the kind, or tells it as it comes, has nothing to do.
  virtual void takePendingSignals() {}

  // True once the break key has been pressed; stays true. The break is noted whenever it comes, also
  // while the program is not reading keys; where it comes as a signal, takePendingSignals notes it.
  // Only asks: changes nothing.
  virtual bool breakNoted() const = 0;

  // Throws away every key that waits.
  virtual void discardKeys() = 0;

  // Sounds the bell now; the program does not wait for it.
  virtual void bell() = 0;

  virtual Clock::time_point now() = 0;
  virtual void sleepUntil(Clock::time_point when) = 0;
};
