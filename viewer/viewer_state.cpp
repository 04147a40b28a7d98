/*
 * Keeps the viewer's single record; resetting assigns in place, so earlier references stay valid.
 */
#include "viewer/viewer_state.h"

namespace {
ViewerState state;
}

ViewerState& viewerState() { return state; }

void resetViewerState() { state = ViewerState{}; }
