#include "book/category_catalogue.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "book/hint_book.h"
#include "screen/run_record.h"

namespace {

void storeCategory(CategoryTable& table, int index, const std::string& header) {
  if (index <= kMaxCategories) table.categoryName[index] = categoryNameOf(header);
}

void storeCount(CategoryTable& table, int index, int count) {
  if (index <= kMaxCategories) table.problemCount[index] = count;
}

// Notes entry `index`'s header, just read (the cursor stands at `after`), unless an earlier item is
// the same header: a seek reading from the start would stop there instead. An earlier item of the
// scan that is the same header is a header, stored in an earlier entry; the items before the scan's
// start (the title) it did not read, so they are looked at here.
void noteHeader(CategoryTable& table, int index, std::size_t after) {
  const std::span<const HintItem> items = hintBook().items;
  const HintItem header = items[after - 1];
  for (int earlier = 1; earlier < index; ++earlier) {
    if (table.categoryName[earlier] == categoryNameOf(header)) return;
  }
  for (std::size_t i = 0; i < table.scanStart; ++i) {
    if (items[i] == header) return;
  }
  table.afterHeader[index] = after;
}

}  // namespace

CategoryTable& categoryTable() { return RunRecord<CategoryTable>::current(); }

int categoryIndex(float category) {
  if (!std::isfinite(category)) return -1;
  // nearbyint rounds in the current mode, which the program never changes from to-nearest-even.
  const float nearest = std::nearbyint(category);
  if (nearest < 0 || nearest > kMaxCategories) return -1;
  return static_cast<int>(nearest);
}

// The table holds 50 categories. A header beyond the 50th closes the 50th category's count and is then
// ignored, with the problems after it: categoryCount stops at 50, so that entries 1 to categoryCount are
// always entries of the table. The shipped book cannot reach this; the book compiler refuses it.
void scanCatalogue(int& categoryCount, std::string& lineItem) {
  CategoryTable& table = categoryTable();
  const HintBook& book = hintBook();
  table.scanStart = book.cursor;
  table.afterHeader.fill(0);
  table.afterHintEnd.clear();
  int headers = 0;
  int runningCount = 0;
  lineItem.clear();
  while (lineItem != kEndItem) {
    lineItem = readItem();
    if (lineItem == kQuestionEnd) ++runningCount;
    if (lineItem == kHintEnd) table.afterHintEnd.push_back(book.cursor);
    if (isHeaderItem(lineItem)) {
      storeCount(table, headers, runningCount);
      runningCount = 0;
      ++headers;
      storeCategory(table, headers, lineItem);
      if (headers <= kMaxCategories) noteHeader(table, headers, book.cursor);
    }
  }
  storeCount(table, headers, runningCount);
  categoryCount = std::min(headers, kMaxCategories);
  rewindBook();
}

// The caller hands over an index that rounds to 1 to 50. Should another reach here, it is looked up as
// a name never set, empty, as the unused entries 0 and those past categoryCount are.
void seekCategory(float currentCategory, std::string& lineItem) {
  const int index = categoryIndex(currentCategory);
  const std::string name = index >= 1 ? categoryTable().categoryName[index] : std::string{};
  const std::string header = headerItem(name);
  rewindBook();
  lineItem.clear();
  if (index >= 1 && categoryTable().afterHeader[index] != 0) {
    hintBook().cursor = categoryTable().afterHeader[index];
    lineItem = header;
    return;
  }
  while (lineItem != header) lineItem = readItem();
}

void seekProblem(float currentCategory, int currentProblem, std::string& lineItem) {
  seekCategory(currentCategory, lineItem);
  lineItem.clear();
  if (currentProblem <= 1) return;
  // The hint ends the scan read are all those from its start to the end item, so from a cursor the
  // scan passed, the (currentProblem - 1)th after it is among them when it lies before the end item;
  // otherwise it is read to.
  const CategoryTable& table = categoryTable();
  const std::vector<std::size_t>& hintEnds = table.afterHintEnd;
  HintBook& book = hintBook();
  const auto first = std::upper_bound(hintEnds.begin(), hintEnds.end(), book.cursor);
  const auto wanted = static_cast<std::size_t>(currentProblem - 1);
  if (book.cursor >= table.scanStart && static_cast<std::size_t>(hintEnds.end() - first) >= wanted) {
    book.cursor = first[static_cast<std::ptrdiff_t>(wanted - 1)];
    lineItem = std::string(kHintEnd);
    return;
  }
  int problem = 1;
  while (currentProblem > problem) {
    lineItem = readItem();
    if (lineItem == kHintEnd) ++problem;
  }
}
