// The hint book: the constant, ordered list of item texts that is the whole content of the viewer, and
// the one forward cursor through which it is read.
//
// The list runs from the title item to the end item "$$$"; its grammar is documented in book/README.md.
// readItem and rewindBook are the only access. The cursor is undefined before the first rewindBook; a
// readItem after the end item is the out-of-items failure (4), which ends the program.
//
// The book belongs to a run: whoever starts the run makes it, with the list the run is to read (the
// shipped book, shipped_book.h, unless the run is given another), as a RunRecord<HintBook>
// (screen/run_record.h), and the operations read the book of the run in progress. The list is never
// copied, so it must outlive the run.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

using HintItem = std::string_view;

struct HintBook {
  std::span<const HintItem> items;
  std::size_t cursor = 0;  // position of the item the next read returns; items.size() means exhausted
};

// The book of the run in progress; std::logic_error outside every run.
HintBook& hintBook();

void rewindBook();
std::string readItem();
