/*
 * Serves the run's item list one item at a time through its cursor, reporting failure once none is
 * left.
 */
#include "book/hint_book.h"

#include "screen/program_end.h"
#include "screen/run_record.h"

HintBook& hintBook() { return RunRecord<HintBook>::current(); }

void rewindBook() { hintBook().cursor = 0; }

std::string readItem() {
  HintBook& book = hintBook();
  if (book.cursor >= book.items.size()) reportFailure(kFailureOutOfItems);
  return std::string(book.items[book.cursor++]);
}
