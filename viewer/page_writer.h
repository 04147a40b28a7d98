// hintview --write-page FILE -o OUT.html: one self-contained web page that shows the book FILE, written
// without a compiler from the page the install keeps as a template (the built web page).
//
// The book is read and checked as --check does, and nothing is written when it has faults. The page is
// the template with two of its parts replaced: the book slot, which then holds the book's source and
// pictures as a bundle (viewer/page_book.h) that the page's program reads by the same reader at its
// start, and the first screen, made from that book here by the code the page's build uses
// (tools/first_screen.h), so that the page's first frame is the book's. OUT is written whole or not
// at all: to a file beside it, renamed over it.
#pragma once

#include <span>
#include <string>

// The whole of --write-page: status 0 once OUT is written, 1 after the sentence or the faults on
// standard error. `templatePath` empty: the template installed beside the program.
int writePageFile(const std::string& bookName, const std::string& output, const std::string& templatePath);

// The command line after --write-page: FILE -o OUT.html, and --template PAGE to write from a page other
// than the installed one; status 2 and a sentence for anything else.
int writePageCommand(std::span<char* const> arguments);
