#include "viewer/problem_browser.h"

#include <string>
#include <string_view>
#include <vector>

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

// One step of a problem's hint, and where it stands among the hint's steps.
struct HintStep {
  int number = 1;  // from 1
  int count = 1;
  std::vector<std::string> items;
};

// Reads the hint up to its end, keeping the items of step `wanted` (the last step, when the hint has
// fewer): its heading names the count of steps, so the whole hint is read before any of it is shown.
// The book's end item ends the reading too, kept as text: a hint that runs into the end of the book
// shows what it read, and its display then reads on to the out-of-items failure.
HintStep readHint(int wanted) {
  ViewerState& state = viewerState();
  HintStep step;
  for (;;) {
    state.lineItem = readItem();
    if (state.lineItem == kHintEnd) return step;
    if (state.lineItem == kStepBreak) {
      ++step.count;
      if (step.count <= wanted) {
        step.number = step.count;
        step.items.clear();
      }
      continue;
    }
    if (step.count == step.number) step.items.push_back(state.lineItem);
    if (state.lineItem == kEndItem) return step;
  }
}

std::string hintHeading(const HintStep& step) {
  if (step.count == 1) return "Hint:";
  return "Hint " + std::to_string(step.number) + " of " + std::to_string(step.count) + ":";
}

// The book's cursor stands just after the problem's question end: the problem display has just read up
// to it. Each display shows the step after those already shown of this problem, or the last again.
void showHint() {
  ViewerState& state = viewerState();
  int& stepsShown = state.hintStepsShown[{categoryIndex(state.currentCategory), state.currentProblem}];
  const HintStep step = readHint(stepsShown + 1);
  stepsShown = step.number;
  setColour(kHeadingColour);
  endLine();
  printText(hintHeading(step));
  endLine();
  setColour(kBookTextColour);
  for (const std::string& item : step.items) {
    printText(item);
    endLine();
  }
  if (state.lineItem == kEndItem) printItemsUpTo(kHintEnd);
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
