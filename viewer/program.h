// The program: its start-up sequence, the main loop that alternates the category menu and the problem
// browser, and the one regular way out.
//
// The start-up sequence runs once, in a fixed order: intro banner, title screen, catalogue scan, the
// book's pictures (the shipped book's two, read by bare name from the current directory), each until a
// key is pressed. The main loop never ends by itself; the program ends in quitProgram, in a failure
// report, or on the break key.
//
// A run of the viewer is viewerProgram's: it takes the book the run is to read, and each time it runs
// (runProgram, screen/run_program.h) it makes the run's records (ViewerRun, viewer_state.h) afresh, so
// that the terminal, the page's every start and the tests all begin from the same state.
#pragma once

#include <string_view>

#include "screen/run_program.h"
#include "viewer/viewer_state.h"

inline constexpr std::string_view kInitialGameKey = "velmard";

// The shipped book (book/shipped_book.h) with the pictures its source names, brisel.bsv and then the
// one of the game's key, velmard.bsv.
ViewerBook shippedViewerBook();

// The program of a run of the viewer on `book`: a fresh ViewerRun of it, and runViewer in that run.
Program viewerProgram(ViewerBook book = shippedViewerBook());

// The whole program, from the intro banner to the end, on the records of the run in progress (tests run
// it as a piece of a run of their own); it leaves only by the end of the program.
[[noreturn]] void runViewer();

// Shows the exit screen and ends the program.
[[noreturn]] void quitProgram();
