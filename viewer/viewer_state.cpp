/*
 * Makes a run's records and looks up the current ones.
 */
#include "viewer/viewer_state.h"

#include <utility>

// Takes items from book_, declared before items_, because book is already moved from.
ViewerRun::ViewerRun(ViewerBook book) : book_(std::move(book)), items_(book_.get().items) {}

ViewerState& viewerState() { return RunRecord<ViewerState>::current(); }

const ViewerBook& viewerBook() { return RunRecord<ViewerBook>::current(); }
