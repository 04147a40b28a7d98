#include "viewer/program.h"

#include <string>
#include <utility>
#include <vector>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "screen/screen_helpers.h"
#include "screen/screen_image_file.h"
#include "screen/text_screen.h"
#include "viewer/banner_screens.h"
#include "viewer/category_menu.h"
#include "viewer/problem_browser.h"
#include "viewer/viewer_state.h"

namespace {

// Each file is read when its picture is to be shown, not before: a file changed while the screen before
// it waited shows as it is now, and no file is opened once one before it has failed.
void showPicture(const std::string& fileName) {
  loadScreenImage(fileName);
  waitKey();
}

void startUp() {
  ViewerState& state = viewerState();
  rewindBook();
  state.gameKey = kInitialGameKey;
  clearScreen();
  showIntroBanner();
  state.title = readItem();
  showTitleScreen();
  // The scan prints nothing, so the title screen stays in view while it runs.
  scanCatalogue(state.categoryCount, state.lineItem);
  for (const std::string& picture : viewerBook().pictures) showPicture(picture);
  clearScreen();
}

[[noreturn]] void mainLoop() {
  ViewerState& state = viewerState();
  for (;;) {
    state.selection = 0;
    showCategoryMenu();
    if (state.selection == -1) quitProgram();
    // No range test here: the browser itself turns away a value that names no category.
    state.currentCategory = state.selection;
    browseCategory();
  }
}

}  // namespace

ViewerBook shippedViewerBook() {
  return {shippedBook(), std::vector<std::string>(shippedPictures().begin(), shippedPictures().end())};
}

Program viewerProgram(ViewerBook book) {
  return [book = std::move(book)] {
    const ViewerRun run(book);
    runViewer();
  };
}

void runViewer() {
  startUp();
  mainLoop();
}

void quitProgram() { showExitScreen(); }
