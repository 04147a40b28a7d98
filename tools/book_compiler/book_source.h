// The book source (book/README.md) read into chapters and problems, and its paragraphs laid out into
// items for the 80-column screen.
//
// compileBook is pure: it takes the whole source text and gives either a book that keeps every rule of
// the item list, or the faults, each with the source line where its field starts. A result with faults
// carries no usable book.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/item_grammar.h"

namespace book_source {

struct Fault {
  int line = 0;
  std::string message;
};

struct Problem {
  std::vector<std::string> question;
  std::vector<std::string> hint;
};

struct Chapter {
  std::string name;
  std::vector<Problem> problems;
};

struct Book {
  std::string title;
  std::vector<Chapter> chapters;
};

struct Compiled {
  Book book;
  std::vector<Fault> faults;
};

Compiled compileBook(std::string_view source);

// The whole item list: title, headers, questions, markers, hints, the end item.
std::vector<std::string> bookItems(const Book& book);

struct Layout {
  std::vector<std::string> items;
  std::vector<std::string> faults;
};

// Greedy, whole words, every item but the last justified to kItemWidth. The blanks of a justified item
// are shared out as evenly as the gaps allow; see book/README.md for where the odd ones go.
Layout layOutParagraph(std::string_view text);

}  // namespace book_source
