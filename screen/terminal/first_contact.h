// How the viewer meets a terminal that cannot show its screen, and where it leaves the terminal's
// cursor when it gives the terminal back: the wording of the size notice, and the row of the shell's
// prompt. Pure rules; the terminal platform applies them and the renderer draws what they give.
#pragma once

#include <string>
#include <vector>

#include "screen/platform.h"

// The lines of the notice for a terminal of `rows` x `columns`, too small for the screen: the size it
// needs, the size it has, and what to do, wrapped to `columns`. A shorter wording stands in where the
// full one takes more than `rows` lines; the sizes are never split as long as they fit in a line.
std::vector<std::string> sizeNoticeLines(int rows, int columns);

// The row (counted from 1; 26 stands for one line scrolled) where the shell's prompt comes after
// `cells` stay in view: below the lowest row that shows anything (a glyph, or a background other than
// black), and not above the cursor's own row, nor on it unless the cursor stands in column 1.
int shellPromptRow(const ScreenMemory& cells, int cursorRow, int cursorColumn);
