// The emulated PC colour text screen and keyboard: the TextScreen of a run and its operations.
//
// TextScreen owns the 4,000 bytes of screen memory, the cursor, the current attribute, the pending
// scroll and the cursor's visibility. Every screen text of the viewer goes through these operations;
// they follow the rules of the PC text screen exactly (scrolling window of rows 1 to 24, row 25 never
// scrolled, the delayed scroll after a write in the last column, the line-fit rule of printText, the
// control bytes of character output). Texts are byte strings shown with the code page 437 glyphs.
//
// Nothing here returns an error: a failure ends the program through reportFailure (program_end.h).
// The screen belongs to a run: runProgram (run_program.h) makes a fresh one bound to the run's platform
// and holds it as the run's RunRecord (run_record.h) until the run ends; the operations work on the
// screen of the run in progress, and outside every run there is none. A screen made without a platform
// is bound to unboundPlatform (platform.h), which shows nothing: the operations work on the cells alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/platform.h"
#include "screen/program_end.h"

class TextScreen {
 public:
  // The start state: every cell a blank 20h in attribute 07h, cursor at row 1, column 1, attribute
  // 07h, cursor hidden, no bell sounding; shown by `platform`, which must outlive the screen.
  explicit TextScreen(Platform& platform = unboundPlatform());

  ScreenMemory memory{};
  int cursorRow = 1;     // 1 to 25
  int cursorColumn = 1;  // 1 to 80
  // A write in column 80 of row 24 or 25 ended an output call: the scroll it owes waits for the next
  // output and is forgotten by moveCursor. Meanwhile the cursor stays on the cell written.
  bool scrollPending = false;
  std::uint8_t attribute = 0x07;
  bool cursorVisible = false;

  // What the operations keep of the platform, for tests to look at: the scrolls not yet presented, and
  // whether a platform was bound.
  int scrolledSinceUpdate() const { return scrolledSinceUpdate_; }
  bool bound() const { return platform_ != &unboundPlatform(); }

 private:
  friend struct TextScreenFields;  // the operations' own way in (text_screen.cpp)

  Platform* platform_;
  int scrolledSinceUpdate_ = 0;
  Platform::Clock::time_point bellEnds_{};
};

// The text screen of the run in progress; std::logic_error outside every run.
TextScreen& textScreen();

void clearScreen();
// fg 0-15: that foreground, blink off; 16-31: foreground fg - 16, blink on; bg 0-15: background bg mod 8.
// Other values are failure 5 and change nothing.
void setColour(int foreground);
void setColour(int foreground, int background);
// Row 1-25, column 1-80, else failure 5. Drops a pending scroll.
void moveCursor(int row, int column);
// Tests for the break, ends the line first when a text of at most 80 bytes would not fit the rest of
// it (unless a scroll is pending), then writes each byte with the rules of character output.
void printText(std::string_view text);
void endLine();
// `number` right-aligned in four positions and a blank, through printText; wider numbers are not cut.
void printNumberField(int number);
// Writes the prompt, shows the cursor and returns the line typed up to Enter (at most 255 bytes),
// with Backspace, Left arrow and Esc as editing keys. Blocks while it waits; a break ends the program.
std::string readLine(std::string_view prompt);
// Never waits: has the platform take in the input that has come (Platform::pollInput), then gives
// empty text when no key waits, else the oldest key, taken: one byte (the character code) or two (00h,
// scan code).
std::string pollKey();
std::string toUpper(std::string_view text);
// Brings the display up to date (the platform's present). The waits call it; nothing else needs to.
void updateDisplay();
// Blocks, without using the processor, until a key waits or the break has been noted; takes no key
// (Platform::sleepUntilKey).
void sleepUntilKey();
// Reads a file through the platform (Platform::readFile).
FileRead readFile(const std::string& name, std::span<std::uint8_t> buffer);
