// The end of the program and the failure report: the one way every layer stops the program.
//
// Nothing returns an error. A failure ends the program through reportFailure, and the program's end
// (endProgram) unwinds to the run protocol (run_program.h) as a ProgramEnd exception, so that whatever
// holds the terminal is released on the way out. Both are carried out by the text screen
// (text_screen.h), which shows the report; a layer that only fails, as the book does, needs no more
// of the screen than this header.
#pragma once

#include <string>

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

// The end of the program, carried out of the run (runProgram returns it) to main, which returns
// `exitCode` (always 0 for the program's own ends). When a file's failure report ended the program, it
// names the file and its failure number, for main to tell which file it was once the screen is gone;
// otherwise they are empty and 0.
struct ProgramEnd {
  int exitCode = 0;
  std::string failedFile;
  int fileFailure = 0;
};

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
// reportFailure for the file `fileName`: the same report, and the ProgramEnd names the file and `code`.
[[noreturn]] void reportFileFailure(int code, const std::string& fileName,
                                    FailurePlace where = FailurePlace::current());
