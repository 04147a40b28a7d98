// ViewerState, the one record of the viewer, and the run that holds it with the book and catalogue it
// works on.
//
// Every field of ViewerState starts as 0 or empty text and is set before it is first read. The record
// belongs to a run, as the book and the catalogue do (book/hint_book.h): a ViewerRun makes all of them
// fresh from the book it is given and keeps them current (screen/run_record.h) for as long as it lives;
// viewerState() is the record of the run in progress. The viewer's program makes its ViewerRun when it
// starts (viewerProgram, program.h), so that no state passes from one run to the next.
#pragma once

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "screen/run_record.h"

struct ViewerState {
  std::string title;         // the hint book's title item, set once at start-up
  std::string gameKey;       // stem of the shipped book's second picture's name
  int categoryCount = 0;     // categories found by the catalogue scan
  float selection = 0;       // menu result: -1 for exit, else the numeric value of the typed line
  float currentCategory = 0; // the category being browsed, a copy of selection
  int currentProblem = 0;    // the problem on screen, from 1 within its category
  bool leaveCategory = false;
  bool commandDone = false;
  std::string lineItem;      // the item read last from the book
  std::string typedCommand;  // the line typed at the last prompt
  // For each problem whose hint was asked for, by its category's entry and its number from 1: how many
  // steps of its hint have been shown.
  std::map<std::pair<int, int>, int> hintStepsShown;
};

// The book a run of the viewer reads: its items (kept by reference: they must outlive the run) and the
// picture files its start-up shows, in order, each read by name when it is shown.
struct ViewerBook {
  std::span<const HintItem> items;
  std::vector<std::string> pictures;
};

// The records of one run of the viewer: its book with a cursor, an empty catalogue and a fresh state
// record, current from its making to its end. Runs nest as their records do (screen/run_record.h).
class ViewerRun {
 public:
  explicit ViewerRun(ViewerBook book);

 private:
  RunRecord<ViewerBook> book_;
  RunRecord<HintBook> items_;
  RunRecord<CategoryTable> catalogue_;
  RunRecord<ViewerState> state_;
};

// The state record of the run in progress; std::logic_error outside every run.
ViewerState& viewerState();
// The book of the run in progress, for its pictures.
const ViewerBook& viewerBook();
