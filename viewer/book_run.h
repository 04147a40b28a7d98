// hintview --book FILE: the viewer on a book read from its source at run time.
//
// The book is read and checked as --check does (viewer/book_check.h), pictures included, before the
// terminal is taken: a book that cannot be shown whole is not shown at all, and its faults or the
// sentence that refuses the file go to standard error with status 1, nothing written to the terminal.
// A good book runs through the run's book (viewerProgram, viewer/program.h): its title, its pictures
// in order, each until a key, from the book file's folder, then its menu.
#pragma once

#include <string>

#include "screen/terminal/terminal_platform.h"

// The whole of --book: the exit status, with the sentence after a picture's failure on standard error.
int runBookFile(const std::string& bookName, const TerminalOptions& options);
