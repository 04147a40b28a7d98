#include "viewer/banner_screens.h"

#include <string>

#include "book/item_grammar.h"
#include "screen/screen_helpers.h"
#include "screen/text_screen.h"
#include "viewer/banner_art.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kIntroLogoColour = 11;
constexpr int kServiceTitleColour = 14;
constexpr int kServiceTitleRow = 12;
constexpr int kCreditColour = 10;
constexpr int kCreditRow = 15;
constexpr int kExitLogoColour = 10;
constexpr int kExitBackground = 0;
constexpr int kContactColour = 11;
constexpr int kMottoColour = 14;

// The book compiler holds the title to kTitleWidth, so the shipped book's title always finds its place;
// a longer one reaches centerText and fails there.
static_assert(kServiceTitle.size() + kTitleWidth == kLongestCentredText,
              "the longest title the book may hold fills the service title's line exactly");

template <std::size_t N>
void printLines(const std::array<std::string_view, N>& lines) {
  for (std::string_view line : lines) {
    printText(line);
    endLine();
  }
}

// The colour is set only where it changes from one overlay to the next.
void drawOverlays() {
  int colour = -1;
  for (const BannerOverlay& overlay : kIntroOverlays) {
    if (overlay.colour != colour) {
      colour = overlay.colour;
      setColour(colour);
    }
    moveCursor(overlay.row, overlay.column);
    printText(overlay.text);
    if (overlay.endsLine) endLine();
  }
}

}  // namespace

void showIntroBanner() {
  setColour(kIntroLogoColour);
  clearScreen();
  printLines(kIntroLogo);
  drawOverlays();
}

void showTitleScreen() {
  setColour(kServiceTitleColour);
  centerText(kServiceTitleRow, std::string(kServiceTitle) + viewerState().title);
  setColour(kCreditColour);
  centerText(kCreditRow, kCreditLine);
  waitKey();
}

void showExitScreen() {
  // The one place where the program sets a background colour.
  setColour(kExitLogoColour, kExitBackground);
  clearScreen();
  printLines(kExitLogo);
  setColour(kContactColour);
  printLines(kContactList);
  endLine();
  setColour(kMottoColour);
  printText(kMotto);
  endLine();
  endProgram();
}
