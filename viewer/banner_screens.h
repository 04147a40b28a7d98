// The three fixed screens that frame the viewer: the intro banner (the authors' logo, partly
// recoloured), the title screen added below it, and the exit screen that ends the program. They keep no
// state; the title screen reads `title`.
#pragma once

// Clears the screen and draws the intro logo on rows 1 to 6 with its overlays. Leaves the cursor at
// row 7, column 1 and the foreground colour at 10.
void showIntroBanner();

// Adds the centred service title (row 12) and credit line (row 15) below the banner, then waits for one
// key. A title over kTitleWidth characters (item_grammar.h) cannot be centred: failure 5.
void showTitleScreen();

// Clears the screen to light green on black, draws the exit logo, contact list and motto, and ends the
// program without waiting for a key.
[[noreturn]] void showExitScreen();
