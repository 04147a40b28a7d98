// The category menu, the viewer's home screen: the numbered list of the book's categories and the exit
// row, printed below whatever the screen shows, and the player's choice read into `selection`.
#pragma once

// Prints the menu, reads one line into `typedCommand` and sets `selection`: -1 when the whole line is
// "X" in either case, otherwise the line's numeric value (0 when it holds no number, infinity when the
// number is beyond single precision). The value is not checked here. Leaves the foreground colour at 14.
void showCategoryMenu();
