/*
 * Hands out items in order from one shared book, which starts on the shipped list at first use.
 */
#include "book/hint_book.h"

#include "book/shipped_book.h"
#include "screen/program_end.h"

HintBook& hintBook() {
  static HintBook book{shippedBook()};
  return book;
}

void useBook(std::span<const HintItem> items) { hintBook() = HintBook{items}; }

void useShippedBook() { useBook(shippedBook()); }

void rewindBook() { hintBook().cursor = 0; }

std::string readItem() {
  HintBook& book = hintBook();
  // A span does not check its index, so this test must precede the access.
  if (book.cursor >= book.items.size()) reportFailure(kFailureOutOfItems);
  return std::string(book.items[book.cursor++]);
}
