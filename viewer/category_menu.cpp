#include "viewer/category_menu.h"

#include <algorithm>

#include "book/category_catalogue.h"
#include "screen/text_screen.h"
#include "viewer/numeric_value.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kNumberColour = 15;
constexpr int kDotsColour = 10;
constexpr int kTextColour = 14;

void printHeading() {
  const ViewerState& state = viewerState();
  setColour(kTextColour);
  endLine();
  // Three pieces, so that each one fits the line on its own.
  printText("This is the ");
  printText(state.title);
  printText(" hint section.");
  endLine();
  printText("Please select the area in which you are having trouble.");
  endLine();
  endLine();
}

void printMenuRow(auto printKey, std::string_view name) {
  setColour(kNumberColour);
  printKey();
  setColour(kDotsColour);
  printText("... ");
  setColour(kTextColour);
  printText(name);
  endLine();
}

void printCategoryRows() {
  // The table has room for 50 names; a count beyond it names nothing more.
  int shown = std::min(viewerState().categoryCount, kMaxCategories);
  for (int i = 1; i <= shown; ++i) {
    printMenuRow([i] { printNumberField(i); }, categoryTable().categoryName[static_cast<std::size_t>(i)]);
  }
}

float selectionFor(const std::string& typed) {
  if (toUpper(typed) == "X") return -1;
  return numericValue(typed);
}

}  // namespace

void showCategoryMenu() {
  ViewerState& state = viewerState();
  printHeading();
  printCategoryRows();
  // The X stands in the fourth column, under the last digit of the numbers.
  printMenuRow([] { printText("   X "); }, "eXit");
  endLine();
  setColour(kTextColour);
  state.typedCommand = readLine("Please enter selection: ");
  state.selection = selectionFor(state.typedCommand);
}
