// The hint book: the constant, ordered list of item texts that is the whole content of the viewer, and
// the one forward cursor through which it is read.
//
// The list runs from the title item to the end item "$$$"; its grammar is documented in book/README.md.
// readItem and rewindBook are the only access. The cursor is undefined before the first rewindBook; a
// readItem after the end item is the out-of-items failure (4), which ends the program.
//
// The shipped book (shipped_book.h) is in force unless a test has put another list in its place with
// useBook; the list is never copied, so it must outlive its use.
#pragma once

#include <span>
#include <string>
#include <string_view>

using HintItem = std::string_view;

struct HintBook {
  std::span<const HintItem> items;
  std::size_t cursor = 0;  // position of the item the next read returns; items.size() means exhausted
};

// The one book of the program.
HintBook& hintBook();

// Puts `items` in place of the book (tests); the cursor goes to the title item.
void useBook(std::span<const HintItem> items);
// Puts the shipped book back in place.
void useShippedBook();

void rewindBook();
std::string readItem();
