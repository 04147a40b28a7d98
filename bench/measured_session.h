// One program run in an 80x25 pseudo-terminal (support/pty_terminal.h) and measured key by key: the
// time from a key to the screen settled, the bytes and write calls of each update against the cells it
// changed, the processor time while the program waits, its peak memory.
//
// "Settled" is the output falling quiet for the session's quiet period; the time taken is that of the
// last byte read before the quiet, not the end of the quiet. The session starts the program in its
// constructor and measures the start-up there; the last key must be given to pressLast, which also
// counts the writes that the program makes on its way out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_terminal.h"

// What one key (or the start) did to the screen.
struct KeyUpdate {
  std::string key;
  double latencyMs = -1;        // -1: no output came
  std::size_t bytes = 0;        // received from the program
  std::size_t chunks = 0;       // reads that got them
  long writeCalls = -1;         // made by the program, as the kernel counts them
  std::size_t changedCells = 0;  // cells whose glyph, colours or attributes differ afterwards
  std::size_t glyphBytes = 0;   // the UTF-8 bytes of the glyphs of those cells
  std::string output;           // the bytes themselves
  std::chrono::system_clock::time_point sentAt;  // the key's sending (the start: the program's), as traces stamp calls
};

// What the program used while no key came.
struct IdleReading {
  double seconds = 0;
  long cpuTicks = -1;
  long contextSwitches = -1;
  std::size_t bytes = 0;
};

class MeasuredSession {
 public:
  using Duration = std::chrono::milliseconds;
  using Drawn = std::function<bool(const PtyTerminal&)>;

  // Starts the program and waits until `drawn` holds and the output is quiet; the start-up counts
  // from just before the program is started. Throws std::runtime_error when `drawn` never holds.
  MeasuredSession(const PtyOptions& options, const Drawn& drawn, Duration quiet);

  const KeyUpdate& startup() const { return startup_; }
  KeyUpdate press(std::string_view key);
  KeyUpdate pressLast(std::string_view key);  // the key that ends the program
  // A key for a long run whose time is not taken (the processor time of thousands of keys): sent
  // once the program has answered the one before and gone back to sleep, so that each is read and
  // answered alone, as a person types. Throws std::runtime_error when no answer comes.
  void type(std::string_view key);
  IdleReading idle(Duration length);
  long peakResidentKb() const;
  const PtyTerminal& terminal() const { return terminal_; }

 private:
  struct Cell {
    std::string glyph;
    TerminalColour foreground, background;
    bool bold, blink;
    bool operator==(const Cell&) const = default;
  };
  using Cells = std::vector<Cell>;

  Cells snapshot() const;
  void countChanges(const Cells& before, KeyUpdate& update) const;
  std::optional<std::chrono::steady_clock::time_point> settle();
  KeyUpdate measureKey(std::string_view key, bool last);

  Duration quiet_;
  std::chrono::system_clock::time_point startedAt_;
  PtyTerminal terminal_;
  KeyUpdate startup_;
};
