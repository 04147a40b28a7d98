// ViewerState, the one global record of the viewer. Every field starts as 0 or empty text and is set
// before it is first read; resetViewerState starts it afresh (tests).
#pragma once

#include <string>

struct ViewerState {
  std::string title;         // the hint book's title item, set once at start-up
  std::string gameKey;       // stem of the second picture's name
  int categoryCount = 0;     // categories found by the catalogue scan
  float selection = 0;       // menu result: -1 for exit, else the numeric value of the typed line
  float currentCategory = 0; // the category being browsed, a copy of selection
  int currentProblem = 0;    // the problem on screen, from 1 within its category
  bool leaveCategory = false;
  bool commandDone = false;
  std::string lineItem;      // the item read last from the book
  std::string typedCommand;  // the line typed at the last prompt
};

ViewerState& viewerState();
void resetViewerState();
