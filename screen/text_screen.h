// The emulated PC colour text screen and keyboard: the one TextScreen of the program and its operations.
//
// TextScreen owns the 4,000 bytes of screen memory, the cursor, the current attribute, the pending
// scroll and the cursor's visibility. Every screen text of the viewer goes through these operations;
// they follow the rules of the PC text screen exactly (scrolling window of rows 1 to 24, row 25 never
// scrolled, the delayed scroll after a write in the last column, the line-fit rule of printText, the
// control bytes of character output). Texts are byte strings shown with the code page 437 glyphs.
//
// Nothing here returns an error: a failure ends the program through reportFailure, and the program's
// end (endProgram) unwinds to main as a ProgramEnd exception, so that whatever holds the terminal is
// released on the way out. The state is global; resetTextScreen starts it afresh (tests do so before
// every case) and binds it to the platform that shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/platform.h"

struct TextScreen {
  ScreenMemory memory{};
  int cursorRow = 1;     // 1 to 25
  int cursorColumn = 1;  // 1 to 80
  // A write in column 80 of row 24 or 25 ended an output call: the scroll it owes waits for the next
  // output and is forgotten by moveCursor. Meanwhile the cursor stays on the cell written.
  bool scrollPending = false;
  std::uint8_t attribute = 0x07;
  bool cursorVisible = false;

  Platform* platform = nullptr;  // bound by resetTextScreen; used by the text screen's operations only
  int scrolledSinceUpdate = 0;
  Platform::Clock::time_point bellEnds{};  // when the last bell started has finished sounding

  // The screen-image file whose failure report ended the program, and its failure number; empty and
  // 0 otherwise. They outlive the run, for its caller to tell which file it was once the screen is gone.
  std::string failedFile;
  int fileFailure = 0;
};

// The one text screen. resetTextScreen gives it the start state (every cell a blank 20h in attribute
// 07h, cursor at row 1, column 1, attribute 07h, cursor hidden, no bell sounding) and the platform that
// shows it and gives its keys; the platform must outlive every later operation.
TextScreen& textScreen();
void resetTextScreen(Platform& platform);

// Failure numbers of the failure report.
enum FailureCode : int {
  kFailureOutOfItems = 4,
  kFailureBadArgument = 5,
  kFailureOtherFile = 51,
  kFailureFileNotFound = 53,
  kFailureNotScreenImage = 54,
  kFailureDeviceFailure = 57,
  kFailureTooManyFiles = 67,
  kFailureAccessDenied = 75,
  kFailurePathNotFound = 76,
};

// The end of the program, carried to main, which returns `exitCode` (always 0 for the program's own ends).
struct ProgramEnd {
  int exitCode = 0;
};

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
// Never waits: empty when no key waits, else one byte (the character code) or two (00h, scan code).
std::string pollKey();
std::string toUpper(std::string_view text);
// Copies the screen-image file (screen_image.h) into screen memory; cursor, attribute and pending
// scroll stay. A bare name is looked for in the current directory, matched exactly as given. Failures:
// 53 not found, 76 a directory on the path missing, 75 access denied or a directory, 67 too many open
// files, 57 an I/O error, 51 any other error, 54 no screen image (also fewer than seven bytes).
void loadScreenImage(const std::string& fileName);
// Reads the screen-image file now and keeps what it holds, or the failure it meets, for the next
// loadScreenImage of that name, which then shows it (or reports the failure) without touching the
// file: a program that knows its pictures reads them while it starts, not while a key waits for them.
void preloadScreenImage(const std::string& fileName);

// Brings the display up to date (the platform's present). The waits call it; nothing else needs to.
void updateDisplay();
// Blocks, without using the processor, until a key waits or the break has been noted; takes no key.
void waitForInput();

// The place a failure is reported from, told by its source line. std::source_location would serve, but
// clang 14 with libstdc++ lacks it; the builtin both compilers have gives the same: used as a default
// argument, it is the line of the call.
class FailurePlace {
 public:
  static constexpr FailurePlace current(unsigned line = __builtin_LINE()) noexcept { return FailurePlace(line); }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  constexpr explicit FailurePlace(unsigned line) noexcept : line_(line) {}
  unsigned line_;
};

// Waits for the bell, shows the cursor, brings the display up to date and throws ProgramEnd{0}.
[[noreturn]] void endProgram();
// Prints the failure report on a line of its own in light grey on black and ends the program. The
// report's locator is `where`, the source line of the reporting call.
[[noreturn]] void reportFailure(int code, FailurePlace where = FailurePlace::current());
