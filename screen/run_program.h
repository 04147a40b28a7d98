// The one way a program is run on a platform, the same for the terminal, the web page and the tests:
// bind the platform to a fresh text screen, run the program, and end on its end of program.
//
// The program leaves through endProgram or reportFailure (a ProgramEnd, whose exit code is the run's),
// or by returning (exit code 0, the display brought up to date first). A platform's own end-of-program
// signal (platform.h) is not taken here: it reaches the caller, which owns the platform.
#pragma once

#include <functional>
#include <optional>

#include "screen/platform.h"

using Program = void (*)();

// Runs `program` on `platform` from the text screen's start state and returns its exit code.
int runProgram(Platform& platform, Program program);

// Runs `piece` on the text screen as it stands (tests run a program a piece at a time): the exit code
// when the program ended in it, nothing when the piece returned.
std::optional<int> runPiece(const std::function<void()>& piece);
