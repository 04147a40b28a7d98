// The one way a program is run on a platform, the same for the terminal, the web page and the tests:
// a fresh text screen bound to the platform, the program run on it, and its end of program returned.
//
// A run's state belongs to the run. runProgram makes the run's text screen and holds it as a RunRecord
// (run_record.h) for exactly as long as the program runs; the layers above the screen keep their own
// records the same way, made inside the program they hand over (the viewer's program makes its book,
// catalogue and state when it starts: viewer/program.h), so that the screen knows nothing of them and
// every run, wherever it is started, starts from fresh records of every layer and leaves none behind.
//
// The program leaves through endProgram or reportFailure (a ProgramEnd, which is the run's), or by
// returning (exit code 0, the display brought up to date first). A platform's own end-of-program
// signal (platform.h) is not taken here: it reaches the caller, which owns the platform.
#pragma once

#include <functional>
#include <optional>

#include "screen/platform.h"
#include "screen/program_end.h"

using Program = std::function<void()>;

// Runs `program` on `platform` from the text screen's start state and returns its end: the exit code,
// and the file whose failure ended it, if one did.
ProgramEnd runProgram(Platform& platform, const Program& program);

// Runs `piece` on the text screen of the run in progress (tests run a program a piece at a time, in a
// run of their own): the program's end when it ended in the piece, nothing when the piece returned.
std::optional<ProgramEnd> runPiece(const std::function<void()>& piece);
