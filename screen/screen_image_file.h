// Showing a screen-image file (screen_image.h) on the text screen: the file read through the platform
// when it is to be shown, its header checked, its data placed in the screen memory.
//
// Each load reads the file afresh and keeps nothing of it: what is shown is what the file holds at the
// moment of the load. The platform's reasons for not reading a file (FileFailure) are turned into
// failure numbers here and nowhere else.
#pragma once

#include <string>

#include "screen/platform.h"

// Copies the screen-image file into screen memory; cursor, attribute and pending scroll stay. A bare
// name is looked for in the current folder, matched exactly as given. Failures: 53 not found, 76 a
// folder of the path missing, 75 access denied or no file (a folder, a FIFO, a device), 67 too many
// open files, 57 the medium failed, 51 any other reason, 54 no screen image (also fewer than seven bytes);
// the program's end (ProgramEnd) names the file.
void loadScreenImage(const std::string& fileName);
