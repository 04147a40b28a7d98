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
#include <source_location>
#include <string>
#include <string_view>

#include "screen/platform.h"

struct TextScreen {
  ScreenMemory memory{};
  int cursorRow = 1;     // 1 to 25
  int cursorColumn = 1;  // 1 to 80
  bool scrollPending = false;
  std::uint8_t attribute = 0x07;
  bool cursorVisible = false;

  Platform* platform = nullptr;
  int scrolledSinceUpdate = 0;
  Platform::Clock::time_point bellEnds{};  // when the last bell started has finished sounding
};

// The one text screen. resetTextScreen gives it the start state (blank memory, cursor at row 1,
// column 1, attribute 07h) and the platform that shows it and gives its keys.
TextScreen& textScreen();
void resetTextScreen(Platform& platform);

// Failure numbers of the failure report.
enum FailureCode : int {
  kFailureOutOfItems = 4,
  kFailureBadArgument = 5,
  kFailureOverflow = 6,
  kFailureOtherFile = 51,
  kFailureFileNotFound = 53,
  kFailureNotScreenImage = 54,
  kFailureDeviceFailure = 57,
  kFailureTooManyFiles = 67,
  kFailureDriveNotReady = 71,
  kFailureUnreadable = 72,
  kFailureAccessDenied = 75,
  kFailurePathNotFound = 76,
};

// The end of the program, carried to main, which returns `exitCode` (always 0 for the program's own ends).
struct ProgramEnd {
  int exitCode = 0;
};

void clearScreen();
void setColour(int foreground);
void setColour(int foreground, int background);
void moveCursor(int row, int column);
void printText(std::string_view text);
void endLine();
void printNumberField(int number);
std::string readLine(std::string_view prompt);
std::string pollKey();
std::string toUpper(std::string_view text);
void loadScreenImage(const std::string& fileName);

// Brings the display up to date (the platform's present). The waits call it; nothing else needs to.
void updateDisplay();

[[noreturn]] void endProgram();
// The locator of the report is the source line of the failing call.
[[noreturn]] void reportFailure(int code, std::source_location where = std::source_location::current());
