#include "book/category_catalogue.h"

#include <algorithm>
#include <cmath>

#include "book/hint_book.h"
#include "screen/run_record.h"

namespace {

void storeCategory(CategoryTable& table, int index, const std::string& header) {
  if (index <= kMaxCategories) table.categoryName[index] = categoryNameOf(header);
}

void storeCount(CategoryTable& table, int index, int count) {
  if (index <= kMaxCategories) table.problemCount[index] = count;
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
  int headers = 0;
  int runningCount = 0;
  lineItem.clear();
  while (lineItem != kEndItem) {
    lineItem = readItem();
    if (lineItem == kQuestionEnd) ++runningCount;
    if (isHeaderItem(lineItem)) {
      storeCount(table, headers, runningCount);
      runningCount = 0;
      ++headers;
      storeCategory(table, headers, lineItem);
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
  while (lineItem != header) lineItem = readItem();
}

void seekProblem(float currentCategory, int currentProblem, std::string& lineItem) {
  seekCategory(currentCategory, lineItem);
  int problem = 1;
  lineItem.clear();
  while (currentProblem > problem) {
    lineItem = readItem();
    if (lineItem == kHintEnd) ++problem;
  }
}
