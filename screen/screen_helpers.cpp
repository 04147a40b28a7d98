#include "screen/screen_helpers.h"

#include <string>

#include "screen/text_screen.h"

namespace {

constexpr int kLabelColour = 14;
constexpr int kRestColour = 10;

// (80 - length) / 2 rounded down, also below zero, where moveCursor refuses it.
int centredColumn(std::string_view text) {
  const int free = kScreenColumns - static_cast<int>(text.size());
  return free >= 0 ? free / 2 : -((1 - free) / 2);
}

}  // namespace

void centerText(int row, std::string_view text) {
  moveCursor(row, centredColumn(text));
  printText(text);
}

void printOption(std::string_view label) {
  setColour(kLabelColour);
  printText(label.substr(0, 1));
  setColour(kRestColour);
  // The rest of an empty label would have length -1.
  if (label.empty()) reportFailure(kFailureBadArgument);
  printText(label.substr(1));
}

void waitKey() {
  for (;;) {
    updateDisplay();
    if (!pollKey().empty()) return;
    sleepUntilKey();
  }
}
