// The problem browser: the problems of one category shown one at a time, each with its position in the
// category and its options, and the command loop that steps through them, shows a hint, returns to the
// menu or leaves the program.
//
// A problem's hint may be a ladder of steps, from a nudge to the answer (book/README.md): each "H"
// shows the next step not yet shown, under "Hint 2 of 3:", and after the last shows the last again; a
// hint of one step shows under "Hint:". How many steps of each problem have been shown is the one
// thing kept between displays (ViewerState::hintStepsShown), for the run: leaving the problem or the
// category keeps it. Otherwise each display finds its problem again from the book's start, and every
// call starts again at problem 1.
#pragma once

// Browses the category that `currentCategory` picks (nearest whole number, halves to even) until the
// player asks for the menu; the command "X" ends the program and does not return. When the value picks
// no category from 1 to `categoryCount`, or one without problems, it returns at once and prints nothing,
// so that the menu is simply shown again. On return `leaveCategory` is set.
void browseCategory();
