// The page's display: the presented cells turned into the bytes that make the page's terminal
// library (xterm.js, an xterm-compatible emulator fed as a terminal would be) show them, cell for cell.
//
// The sequences are a fixed set that every xterm-like emulator knows: cursor position, true-colour
// SGR with the PC palette (pagePalette) so that the library's own palette plays no part, SGR 5 for a
// blinking cell and SGR 8 for the half of the blink when its glyph is hidden, cursor shown or hidden,
// autowrap off. The library itself cannot blink text; the page moves the phase with a timer, which
// runs only while a blinking cell is in view (hasBlinkingCells).
//
// The first render draws every cell; later ones only the cells that changed since the last render.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screen/platform.h"

// The 16 colours of the PC's text screen as 0xRRGGBB, by their attribute numbers (6 is brown, not
// dark yellow). The page's one palette: the display is drawn with it and the test hook reads it back.
const std::array<std::uint32_t, 16>& pagePalette();

class XtermFeed {
 public:
  // The bytes that bring the display from the last render to `update`.
  std::string render(const ScreenUpdate& update);
  // The bytes that show the blinking cells with their glyph hidden or shown; later renders keep the
  // phase.
  std::string renderBlinkPhase(bool hidden);
  bool hasBlinkingCells() const;

 private:
  void drawCell(std::string& out, int index, bool& positioned);
  std::string finish(std::string out) const;

  ScreenMemory shown_{};
  bool drawn_ = false;
  bool blinkHidden_ = false;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = false;
  int lastAttribute_ = -1;  // the SGR state of the emulator: attribute, plus 0x100 while hidden
};
