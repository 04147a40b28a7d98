#include "viewer/problem_browser.h"

#include <string_view>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "book/item_grammar.h"
#include "screen/screen_helpers.h"
#include "screen/text_screen.h"
#include "viewer/program.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kHeadingColour = 14;
constexpr int kBookTextColour = 10;
constexpr int kPositionColour = 9;
constexpr std::string_view kNineBlanks = "         ";
constexpr std::string_view kThreeBlanks = "   ";

// A category that names no entry of the table (categoryIndex gives -1) has no problems.
int problemCount() {
  const int index = categoryIndex(viewerState().currentCategory);
  if (index < 0 || index > kMaxCategories) return 0;
  return categoryTable().problemCount[static_cast<std::size_t>(index)];
}

bool browsable() {
  const int index = categoryIndex(viewerState().currentCategory);
  return index >= 1 && index <= viewerState().categoryCount && problemCount() > 0;
}

bool onFirst() { return viewerState().currentProblem == 1; }
bool onLast() { return viewerState().currentProblem == problemCount(); }

// Prints the book's items, each on a line of its own, up to the `marker` item, which is read but not shown.
void printItemsUpTo(std::string_view marker) {
  ViewerState& state = viewerState();
  for (;;) {
    state.lineItem = readItem();
    if (state.lineItem == marker) return;
    printText(state.lineItem);
    endLine();
  }
}

void printPositionMessage(std::string_view message) {
  endLine();
  setColour(kPositionColour);
  printText(message);
  endLine();
}

// The separators are printed in colour 10, the colour printOption leaves behind.
void printOptionLines() {
  printOption("Hint display");
  printText(kNineBlanks);
  if (onFirst() && !onLast()) {
    printOption("Next problem");
  } else if (onLast() && !onFirst()) {
    printOption("Previous problem");
  } else if (!onFirst() && !onLast()) {
    endLine();
    printOption("Next problem");
    printText(kNineBlanks);
    printOption("Previous problem");
  }
  endLine();
  printOption("Category selection");
  printText(kThreeBlanks);
  printOption("Xit");
  endLine();
}

void showProblem() {
  ViewerState& state = viewerState();
  seekProblem(state.currentCategory, state.currentProblem, state.lineItem);
  setColour(kHeadingColour);
  printText("Problem:");
  endLine();
  setColour(kBookTextColour);
  printItemsUpTo(kQuestionEnd);
  if (onFirst()) printPositionMessage("You are at the beginning of this category.");
  if (onLast()) printPositionMessage("We have no other problems for this category.");
  endLine();
  printOptionLines();
}

// The book's cursor stands just after the problem's question end: the problem display has just read up
// to it.
void showHint() {
  setColour(kHeadingColour);
  endLine();
  printText("Hint:");
  endLine();
  setColour(kBookTextColour);
  printItemsUpTo(kHintEnd);
  endLine();
  endLine();
}

// Carries out the command if it is accepted now; a refused line changes nothing.
void obey(const std::string& command) {
  ViewerState& state = viewerState();
  if (command == "X") {
    quitProgram();
  } else if (command == "N" && problemCount() > state.currentProblem) {
    ++state.currentProblem;
    state.commandDone = true;
  } else if (command == "P" && state.currentProblem != 1) {
    --state.currentProblem;
    state.commandDone = true;
  } else if (command == "C") {
    state.leaveCategory = true;
    state.commandDone = true;
  } else if (command == "H") {
    state.commandDone = true;
    showHint();
  }
}

void readCommands() {
  ViewerState& state = viewerState();
  state.commandDone = false;
  while (!state.commandDone) {
    endLine();
    setColour(kHeadingColour);
    state.typedCommand = readLine("Your selection: ");
    state.typedCommand = toUpper(state.typedCommand);
    obey(state.typedCommand);
  }
}

}  // namespace

void browseCategory() {
  ViewerState& state = viewerState();
  state.leaveCategory = false;
  if (!browsable()) {
    state.leaveCategory = true;
    return;
  }
  state.currentProblem = 1;
  while (!state.leaveCategory) {
    showProblem();
    readCommands();
  }
}
