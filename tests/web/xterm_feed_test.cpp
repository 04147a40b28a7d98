/*
 * Checks the bytes that XtermFeed produces by writing them to a terminal emulator and comparing
 * every cell with the screen memory they came from. A feed remembers what it last rendered, so a
 * test must write its output to the same Display in order, without leaving any out, before calling
 * expectShown(). Where the emulator cannot show a difference, such as hidden glyphs or the size of
 * an update, the bytes themselves are examined.
 */
#include "screen/web/xterm_feed.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <string>

#include "screen/cp437.h"

namespace {

// An xterm-like emulator (libvterm) that the feed's bytes are written to, read back cell by cell.
class Display {
 public:
  Display() : vt_(vterm_new(kScreenRows, kScreenColumns), vterm_free), screen_(vterm_obtain_screen(vt_.get())) {
    // The feed's glyphs are read back as Unicode, so the emulator has to decode its input as
    // UTF-8.
    vterm_set_utf8(vt_.get(), 1);
    vterm_screen_reset(screen_, 1);
  }
  void write(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  // Rows and columns count from 1 here, as on the PC screen, while libvterm counts from 0.
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  std::pair<int, int> cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
    return {position.row + 1, position.col + 1};
  }

 private:
  // The screen belongs to the terminal and is obtained from it, so vt_ must stay declared before
  // screen_.
  std::unique_ptr<VTerm, decltype(&vterm_free)> vt_;
  VTermScreen* screen_;
};

// Packs the colour as 0xRRGGBB to match the palette. The feed must send direct RGB colours, since
// an indexed one would have no such fields to read.
std::uint32_t rgb(const VTermColor& colour) {
  EXPECT_TRUE(VTERM_COLOR_IS_RGB(&colour));
  return (std::uint32_t{colour.rgb.red} << 16) | (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
}

// Each cell takes two bytes, the character and then its attribute, row after row. Row 25, column
// 80 is (24 * 80 + 79) * 2 = 3998, with its attribute at 3999.
void setCell(ScreenMemory& cells, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  const int index = ((row - 1) * kScreenColumns + column - 1) * 2;
  cells[index] = character;
  cells[index + 1] = attribute;
}

// Every byte in a spread of attributes: cell n holds byte n % 256 in attribute (n * 7) % 256.
ScreenMemory chart() {
  // Because 7 is odd, any 256 cells in a row use every attribute once. Cell 37 holds byte 37 in
  // attribute 259 % 256 = 3.
  ScreenMemory cells{};
  for (int cell = 0; cell < kScreenRows * kScreenColumns; ++cell) {
    cells[cell * 2] = static_cast<std::uint8_t>(cell % 256);
    cells[cell * 2 + 1] = static_cast<std::uint8_t>(cell * 7 % 256);
  }
  return cells;
}

// The display shows `cells` exactly: glyph, PC colours, blink.
void expectShown(const Display& display, const ScreenMemory& cells) {
  // The low four bits of an attribute are the foreground, the next three the background and the
  // top one blink: 0x4C is colour 12 on 4, steady. The loops stop after five wrong cells to keep a
  // failure readable.
  const auto& palette = pagePalette();
  int wrong = 0;
  for (int row = 1; row <= kScreenRows && wrong < 5; ++row) {
    for (int column = 1; column <= kScreenColumns && wrong < 5; ++column) {
      const int index = ((row - 1) * kScreenColumns + column - 1) * 2;
      const std::uint8_t attribute = cells[index + 1];
      const VTermScreenCell shown = display.cell(row, column);
      const bool blink = (attribute & 0x80) != 0;
      const bool same = shown.chars[0] == cp437Glyph(cells[index]) && rgb(shown.fg) == palette[attribute & 0x0F] &&
                        rgb(shown.bg) == palette[(attribute >> 4) & 0x07] && (shown.attrs.blink != 0) == blink;
      if (!same) {
        ++wrong;
        ADD_FAILURE() << "row " << row << ", column " << column << ": byte " << int{cells[index]}
                      << ", attribute " << int{attribute} << " shown as U+" << std::hex << shown.chars[0];
      }
    }
  }
}

TEST(XtermFeed, TheFirstRenderDrawsEveryCellInThePcColours) {
  Display display;
  XtermFeed feed;
  const ScreenMemory cells = chart();
  display.write(feed.render({cells, 12, 34, true, 0}));
  expectShown(display, cells);
  EXPECT_EQ(display.cursor(), std::make_pair(12, 34));
}

TEST(XtermFeed, LaterRendersBringTheDisplayToTheNewCellsByTheChangedOnesOnly) {
  Display display;
  XtermFeed feed;
  ScreenMemory cells = chart();
  display.write(feed.render({cells, 1, 1, false, 0}));
  setCell(cells, 1, 1, 'A', 0x1E);
  setCell(cells, 13, 40, 0xDB, 0x4C);
  setCell(cells, 25, 80, 'Z', 0x70);  // the last cell: autowrap is off, nothing scrolls
  const std::string update = feed.render({cells, 25, 80, false, 0});
  display.write(update);
  expectShown(display, cells);
  // A full redraw needs at least one byte for each of the 2000 cells, so this limit catches it.
  EXPECT_LT(update.size(), 200u) << "three cells changed";
  EXPECT_EQ(display.cursor(), std::make_pair(25, 80));
}

TEST(XtermFeed, ARenderWithNothingChangedOnlyPlacesTheCursor) {
  XtermFeed feed;
  const ScreenMemory cells = chart();
  // The first render is only there to give the feed something to compare with.
  feed.render({cells, 1, 1, false, 0});
  EXPECT_EQ(feed.render({cells, 24, 17, true, 0}), "\x1b[24;17H\x1b[?25h");
  EXPECT_EQ(feed.render({cells, 24, 17, false, 0}), "\x1b[24;17H\x1b[?25l");
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// The hidden half of the blink is SGR 8 (concealed) on the blinking cells only; the emulator under
// test here does not keep that flag, so the bytes are looked at.
TEST(XtermFeed, TheBlinkPhaseHidesOnlyBlinkingGlyphsAndLaterRendersKeepIt) {
  Display display;
  XtermFeed feed;
  ScreenMemory cells{};
  // Odd columns blink and even ones do not, in otherwise equal colours, which gives 40 of each.
  for (int column = 1; column <= kScreenColumns; ++column) setCell(cells, 3, column, 'x', column % 2 ? 0x8E : 0x0E);
  display.write(feed.render({cells, 1, 1, false, 0}));
  EXPECT_TRUE(feed.hasBlinkingCells());

  const std::string hidden = feed.renderBlinkPhase(true);
  EXPECT_EQ(count(hidden, "x"), 40u) << "the 40 blinking cells, drawn again";
  EXPECT_EQ(count(hidden, ";5;8m"), 1u) << "one attribute for all of them";
  display.write(hidden);
  // This passes although the glyphs are concealed, because the emulator still keeps their
  // characters and colours.
  expectShown(display, cells);

  setCell(cells, 5, 5, 'y', 0xC1);  // a new blinking cell drawn while the glyphs are hidden
  const std::string update = feed.render({cells, 1, 1, false, 0});
  EXPECT_EQ(count(update, ";5;8m"), 1u);
  display.write(update);
  expectShown(display, cells);

  const std::string shown = feed.renderBlinkPhase(false);
  EXPECT_EQ(count(shown, ";5;8m"), 0u);
  // The 40 blinking x and the y added while hidden all have to be drawn again.
  EXPECT_EQ(count(shown, "x") + count(shown, "y"), 41u);
  display.write(shown);
  expectShown(display, cells);
}

TEST(XtermFeed, NoBlinkingCellsNoBlink) {
  XtermFeed feed;
  ScreenMemory cells{};
  // 0x7F has every attribute bit set but blink, and 0xFF below adds just that one.
  setCell(cells, 1, 1, 'x', 0x7F);
  feed.render({cells, 1, 1, false, 0});
  EXPECT_FALSE(feed.hasBlinkingCells());
  setCell(cells, 1, 1, 'x', 0xFF);
  feed.render({cells, 1, 1, false, 0});
  EXPECT_TRUE(feed.hasBlinkingCells());
}

TEST(XtermFeed, ThePaletteIsThePcs) {
  const auto& palette = pagePalette();
  EXPECT_EQ(palette[0], 0x000000u);
  EXPECT_EQ(palette[1], 0x0000AAu);
  // By the pattern of the other colours 6 would be 0xAAAA00; its green is halved to 0x55.
  EXPECT_EQ(palette[6], 0xAA5500u) << "brown, not dark yellow";
  EXPECT_EQ(palette[7], 0xAAAAAAu);
  EXPECT_EQ(palette[8], 0x555555u);
  EXPECT_EQ(palette[14], 0xFFFF55u);
  EXPECT_EQ(palette[15], 0xFFFFFFu);
}

}  // namespace
