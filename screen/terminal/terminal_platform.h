// The real terminal behind the emulated text screen: ncursesw/terminfo output of the 80x25 cells, key
// input decoded to PC keys, the break key, bells, resizing, suspending, and the restoration of the
// terminal on every way out.
#pragma once

#include "screen/run_program.h"

// Runs `program` (run_program.h) with the text screen shown on the terminal of stdin and stdout, and returns the exit
// status for main. The program's own end (ProgramEnd) gives its exit code, 0. When stdin or stdout is
// not a terminal, one sentence goes to stderr, nothing is drawn and the status is 1. Whatever way the
// program leaves, the terminal is restored with the last screen left in view.
int runOnTerminal(Program program);
