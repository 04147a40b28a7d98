/*
 * Turns screen updates into terminal byte strings by comparing each cell with the copy in shown_.
 * render refreshes that copy before drawCell reads it, while renderBlinkPhase redraws from it
 * alone; both end in finish, which puts the cursor back where the last render had it.
 * lastAttribute_ carries the emulator's colour state from call to call, so the returned strings
 * must reach the emulator complete and in order.
 */
#include "screen/web/xterm_feed.h"

#include "screen/cp437.h"

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

// The result starts with a semicolon, to follow a parameter already written: base 38 with 0xAA5500
// gives ;38;2;170;85;0.
std::string colourParameters(int base, std::uint32_t rgb) {
  return ";" + std::to_string(base) + ";2;" + std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 0xFF) +
         ";" + std::to_string(rgb & 0xFF);
}

std::string cursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

const std::array<std::uint32_t, 16>& pagePalette() {
  static constexpr std::array<std::uint32_t, 16> kPalette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette;
}

std::string XtermFeed::render(const ScreenUpdate& update) {
  std::string out;
  if (!drawn_) out = "\x1b[?7l";  // autowrap off: column 80 of row 25 must not scroll the display
  for (int row = 0; row < kScreenRows; ++row) {
    // A run of changed cells needs one cursor move, at its start; an unchanged cell ends the run
    // because nothing is written for it.
    bool positioned = false;
    for (int column = 0; column < kScreenColumns; ++column) {
      const int index = (row * kScreenColumns + column) * 2;
      const bool same = drawn_ && shown_[index] == update.cells[index] && shown_[index + 1] == update.cells[index + 1];
      if (same) {
        positioned = false;
        continue;
      }
      shown_[index] = update.cells[index];
      shown_[index + 1] = update.cells[index + 1];
      drawCell(out, index, positioned);
    }
  }
  drawn_ = true;
  cursorRow_ = update.cursorRow;
  cursorColumn_ = update.cursorColumn;
  cursorVisible_ = update.cursorVisible;
  return finish(std::move(out));
}

std::string XtermFeed::renderBlinkPhase(bool hidden) {
  std::string out;
  blinkHidden_ = hidden;
  for (int index = 0; drawn_ && index < kScreenBytes; index += 2) {
    // Starts false for each cell, since the cells between two blinking ones are skipped.
    bool positioned = false;
    if ((shown_[index + 1] & kBlinkBit) != 0) drawCell(out, index, positioned);
  }
  return finish(std::move(out));
}

bool XtermFeed::hasBlinkingCells() const {
  for (int index = 1; index < kScreenBytes; index += 2) {
    if ((shown_[index] & kBlinkBit) != 0) return true;
  }
  return false;
}

// Writes the cell at byte `index` of the cells shown; `positioned` tells that the emulator's cursor
// already stands on it.
void XtermFeed::drawCell(std::string& out, int index, bool& positioned) {
  const int cell = index / 2;
  if (!positioned) out += cursorPosition(cell / kScreenColumns + 1, cell % kScreenColumns + 1);
  positioned = true;
  const std::uint8_t attribute = shown_[index + 1];
  const bool blinking = (attribute & kBlinkBit) != 0;
  // Attribute 9Eh becomes 19Eh while hidden, so a change of phase alone forces new SGR codes.
  const int state = attribute | (blinking && blinkHidden_ ? 0x100 : 0);
  if (state != lastAttribute_) {
    const auto& palette = pagePalette();
    // The leading 0 clears blink and concealment set for an earlier cell. Attribute 9Eh then takes
    // colour 14 on colour 1, its top bit being the blink.
    out += "\x1b[0" + colourParameters(38, palette[attribute & 0x0F]) +
           colourParameters(48, palette[(attribute >> 4) & 0x07]);
    if (blinking) out += blinkHidden_ ? ";5;8" : ";5";
    out += "m";
    lastAttribute_ = state;
  }
  out += cp437Utf8(shown_[index]);
  // Autowrap is off, so the emulator's cursor stays in column 80 after the row's last cell.
  if (cell % kScreenColumns == kScreenColumns - 1) positioned = false;
}

std::string XtermFeed::finish(std::string out) const {
  out += cursorPosition(cursorRow_, cursorColumn_);
  out += cursorVisible_ ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}
