// The category catalogue: the names and problem counts of the book's categories, built once at start-up
// by one pass over the book, and the two seeks that find a category or a problem again as reading the
// book from its start would.
//
// The seeks leave the cursor and the last item read where reading from the start leaves them, and
// fail where it fails. So that a book of thousands of problems answers a key at once, the scan notes
// where it met each category's header and each hint end, and a seek goes straight there when the notes
// show that reading from the start would stop at that very item (the first header of the name sought,
// the right count of hint ends after it); otherwise it reads from the start. The operations work on the caller's fields
// (the viewer's state) passed by reference, so that the book library does not depend on the viewer.
// The table belongs to a run, as its book does (hint_book.h): a RunRecord<CategoryTable>, empty when
// made, filled by the run's scan.
//
// A category index is a single-precision number; it picks the entry of the nearest whole number, a half
// going to the even neighbour (categoryIndex). The seeks require of their caller an index that rounds to
// 1 to 50; the viewer never hands them another.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "book/item_grammar.h"

struct CategoryTable {
  std::array<std::string, kMaxCategories + 1> categoryName;  // entries 1 to 50; entry 0 unused
  std::array<int, kMaxCategories + 1> problemCount{};        // entries 0 to 50
  // The scan's notes for the seeks: where it started, the cursor just past each entry's header item
  // where no item before it is that header (0 otherwise), and just past each hint end it read, in order.
  std::size_t scanStart = 0;
  std::array<std::size_t, kMaxCategories + 1> afterHeader{};
  std::vector<std::size_t> afterHintEnd;
};

// The table of the run in progress; std::logic_error outside every run.
CategoryTable& categoryTable();

// The entry that a category index picks: its nearest whole number, halves to even. Values whose
// nearest whole number lies outside 0 to 50 (infinities and NaN included) give -1.
int categoryIndex(float category);

// Reads the book from the cursor up to and including the first "$$$", fills the table (and its notes)
// and `categoryCount`, leaves the last item read in `lineItem` and rewinds the book. Header items
// beyond the 50th are counted into nothing and not stored.
void scanCatalogue(int& categoryCount, std::string& lineItem);

// Rewinds and reads up to and including the header item of the category `currentCategory` picks.
void seekCategory(float currentCategory, std::string& lineItem);

// seekCategory, then reads past (currentProblem - 1) "/" items: the cursor stands on the first question
// item of problem `currentProblem`.
void seekProblem(float currentCategory, int currentProblem, std::string& lineItem);
