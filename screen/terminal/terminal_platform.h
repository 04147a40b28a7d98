// The real terminal behind the emulated text screen: ncursesw/terminfo output of the 80x25 cells, key
// input decoded to PC keys, the break key, bells, resizing, suspending, and the restoration of the
// terminal on every way out.
#pragma once

#include <string>

#include "screen/run_program.h"

// How the program's caller wants the terminal used, where the environment would decide otherwise.
struct TerminalOptions {
  // Glyphs drawn and characters typed in UTF-8 whatever the locale says (by default only in a UTF-8
  // locale; any other gets stand-ins for the glyphs outside ASCII).
  bool forceUtf8 = false;
  // The name that begins each sentence the terminal layer writes to stderr ("NAME: sentence"); none
  // when empty.
  std::string programName;
};

// Runs `program` (run_program.h) with the text screen shown on the terminal of stdin and stdout, and
// returns the run's end for main: its exitCode the exit status, and the file whose failure report ended
// the program, if one did. The program's own end (ProgramEnd) gives its exit code, 0. When stdin or
// stdout is not a terminal, one sentence goes to stderr, nothing is drawn and the status is 1. Whatever
// way the program leaves, the terminal is restored with the last screen left in view.
ProgramEnd runOnTerminal(const Program& program, TerminalOptions options = {});
