// The program: its start-up sequence, the main loop that alternates the category menu and the problem
// browser, and the one regular way out.
//
// The start-up sequence runs once, in a fixed order: intro banner, title screen, catalogue scan, the two
// pictures (read by bare name from the current directory), each until a key is pressed. The main loop
// never ends by itself; the program ends in quitProgram, in a failure report, or on the break key.
#pragma once

#include <string_view>

inline constexpr std::string_view kInitialGameKey = "velmard";
inline constexpr std::string_view kFirstPictureFile = "brisel.bsv";
inline constexpr std::string_view kPictureFileEnding = ".bsv";

// The whole program, from the intro banner to the end; it leaves only by the end of the program.
[[noreturn]] void runViewer();

// Shows the exit screen and ends the program.
[[noreturn]] void quitProgram();
