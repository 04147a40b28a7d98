// The book source (book/README.md) read into chapters and problems, and its paragraphs laid out into
// items for the 80-column screen: the one reader of books, used by the book compiler at build time and
// by the program at run time.
//
// readBookSource is pure: it takes the source's bytes (UTF-8) and gives either a book that keeps every
// rule of the item list, or its faults, each at the line and column where it lies (columns count
// characters from 1). A reading with faults carries no usable book. It never ends the program and
// never throws for anything in the text. The items hold code page 437's bytes: printable ASCII and
// 128 to 255, never a byte below 32.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/item_grammar.h"

namespace book_source {

struct Fault {
  int line = 0;
  int column = 0;
  std::string message;  // UTF-8: a quoted item shows its glyphs
};

struct Problem {
  std::vector<std::string> question;
  // The steps of its hint, one for each "hint:" field, from the first nudge to the answer: a problem
  // of one field has one step, which may hold no items; a step of a ladder always holds some.
  std::vector<std::vector<std::string>> hints;
};

struct Chapter {
  std::string name;
  std::vector<Problem> problems;
};

// A screen image shown at start-up, as the source names it (UTF-8, relative to the book file's folder),
// and where the name stands.
struct PictureName {
  std::string name;
  int line = 0;
  int column = 0;
};

struct Book {
  std::string title;
  std::vector<PictureName> pictures;  // in the order shown
  std::vector<Chapter> chapters;

  std::size_t problemCount() const;
};

// A reading keeps the first kKeptFaults faults of each of its two passes, sorted by place, and
// counts them all: a broken file of 16 MiB cannot fill the memory with messages.
inline constexpr std::size_t kKeptFaults = 10000;

struct Reading {
  Book book;
  std::vector<Fault> faults;   // sorted by line, then column
  std::size_t faultCount = 0;  // all of them, the kept ones included

  bool ok() const { return faultCount == 0; }
};

Reading readBookSource(std::string_view source);

// The whole item list: title, headers, questions, markers, hints (their steps apart by kStepBreak),
// the end item.
std::vector<std::string> bookItems(const Book& book);

// The item list owned, and viewed as the viewer reads a book. Moving keeps the view valid; it cannot
// be copied, since the views would still point into the strings it was copied from.
class BookItems {
 public:
  explicit BookItems(const Book& book);
  BookItems(BookItems&&) = default;
  BookItems& operator=(BookItems&&) = default;
  BookItems(const BookItems&) = delete;
  BookItems& operator=(const BookItems&) = delete;

  std::span<const std::string_view> view() const { return views_; }

 private:
  std::vector<std::string> items_;
  std::vector<std::string_view> views_;
};

// The faults an author is shown, the same on the command line and in the page: the first
// kListedFaults of `lines` (each "FILE:LINE:COLUMN: message"), one a line, then "BOOK: and N more
// faults" when `count`, all of them, is larger.
inline constexpr std::size_t kListedFaults = 50;
std::string listedFaults(std::span<const std::string> lines, std::size_t count, std::string_view bookName);

struct Layout {
  std::vector<std::string> items;
  std::vector<std::string> faults;
};

// Greedy, whole words, every item but the last justified to kItemWidth. The blanks of a justified item
// are shared out as evenly as the gaps allow; see book/README.md for where the odd ones go.
Layout layOutParagraph(std::string_view text);

}  // namespace book_source
