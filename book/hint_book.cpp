#include "book/hint_book.h"

#include "screen/text_screen.h"

#ifndef HINTVIEW_WITHOUT_SHIPPED_BOOK
#include "book/shipped_book.h"
#endif

namespace {

std::span<const HintItem> defaultBook() {
#ifdef HINTVIEW_WITHOUT_SHIPPED_BOOK
  return {};  // a tree whose book source is not written yet: every read is the out-of-items failure
#else
  return shippedBook();
#endif
}

}  // namespace

HintBook& hintBook() {
  static HintBook book{defaultBook()};
  return book;
}

void useBook(std::span<const HintItem> items) { hintBook() = HintBook{items}; }

void useShippedBook() { useBook(defaultBook()); }

void rewindBook() { hintBook().cursor = 0; }

std::string readItem() {
  HintBook& book = hintBook();
  if (book.cursor >= book.items.size()) reportFailure(kFailureOutOfItems);
  return std::string(book.items[book.cursor++]);
}
