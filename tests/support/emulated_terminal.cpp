/*
 * Feeds a program's output to a libvterm terminal held in memory and reads back what it would
 * show. Bytes given to write change libvterm's cells, and on the way its callbacks record the
 * cursor's visibility and count the bells in the object. The readers of cells, colours and
 * attributes fetch the cell afresh through cellAt, which turns rows and columns counted from 1
 * into libvterm's, counted from 0. Colours go on through fromVterm, and from there pcColour or
 * pcColourExact can give a PC palette number.
 */
#include "support/emulated_terminal.h"

#include <vterm.h>

#include <algorithm>

#include "screen/pc_palette.h"

namespace {

// The lead byte carries the length and the top bits, and each later byte six more: U+2500 becomes
// E2 94 80.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// The default is tested first because libvterm marks it with a flag beside the indexed or RGB
// kind, so a default colour would otherwise pass for a chosen one. Fields that the kind does not
// use keep their zeros, which lets two colours be compared whole.
TerminalColour fromVterm(const VTermColor& colour, bool isForeground) {
  TerminalColour out;
  if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return out;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    out.kind = TerminalColour::Kind::kIndexed;
    out.index = colour.indexed.idx;
  } else {
    out.kind = TerminalColour::Kind::kRgb;
    out.red = colour.rgb.red;
    out.green = colour.rgb.green;
    out.blue = colour.rgb.blue;
  }
  return out;
}

VTermScreenCell cellAt(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

}  // namespace

// libvterm calls plain functions and hands back the pointer registered with them, here the
// terminal object; a result of 1 says that the event was handled.
struct EmulatedTerminalCallbacks {
  static int termProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<EmulatedTerminal*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<EmulatedTerminal*>(user)->bells_;
    return 1;
  }
  // The entries go by position: the fourth is for terminal properties, the fifth for the bell. The
  // table is static because libvterm keeps its address, not a copy.
  static constexpr VTermScreenCallbacks kTable = {nullptr, nullptr, nullptr, termProp, bell, nullptr, nullptr, nullptr};
};

TerminalColour indexedColour(int index) {
  TerminalColour colour;
  colour.kind = TerminalColour::Kind::kIndexed;
  colour.index = index;
  return colour;
}

// ANSI and the PC number the eight base colours differently, but 8 means bright in both: ANSI 11,
// bright yellow, gives 6 + 8 = 14.
std::optional<int> pcColour(const TerminalColour& colour) {
  if (colour.kind != TerminalColour::Kind::kIndexed || colour.index > 15) return std::nullopt;
  return pcColourOfAnsi(colour.index) + (colour.index & 8);
}

// The position in the palette is the PC number, and all three channels must match exactly; there
// is no nearest colour.
std::optional<int> pcColourExact(const TerminalColour& colour) {
  if (colour.kind != TerminalColour::Kind::kRgb) return std::nullopt;
  const auto found = std::find(kPcPalette.begin(), kPcPalette.end(), PcColour{colour.red, colour.green, colour.blue});
  if (found == kPcPalette.end()) return std::nullopt;
  return static_cast<int>(found - kPcPalette.begin());
}

// The screen is obtained from vt_, so vt_ must stay declared before screen_. The callbacks are
// registered before the reset so that a property set by it is reported too.
EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)), screen_(vterm_obtain_screen(vt_)) {
  vterm_set_utf8(vt_, 1);
  vterm_screen_set_callbacks(screen_, &EmulatedTerminalCallbacks::kTable, this);
  vterm_screen_reset(screen_, 1);
}

// This frees the screen as well, which belongs to the terminal.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vt_); }

void EmulatedTerminal::write(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

// Reading removes the bytes from libvterm's buffer, so a second call without new queries gives an
// empty string.
std::string EmulatedTerminal::takeAnswers() {
  std::string answers;
  char piece[256];
  while (const std::size_t length = vterm_output_read(vt_, piece, sizeof piece)) answers.append(piece, length);
  return answers;
}

// rowText and screenText loop to the sizes kept here, so these must change together with
// libvterm's own.
void EmulatedTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

char32_t EmulatedTerminal::cell(int row, int column) const {
  const std::uint32_t c = cellAt(screen_, row, column).chars[0];
  return c == 0 ? U' ' : static_cast<char32_t>(c);
}

std::string EmulatedTerminal::cellText(int row, int column) const { return utf8(cell(row, column)); }

// A byte offset in the text is not a column once a glyph beyond ASCII stands in the row.
std::string EmulatedTerminal::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += cellText(row, column);
  return text;
}

std::string EmulatedTerminal::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += rowText(row) + "\n";
  return text;
}

TerminalColour EmulatedTerminal::foreground(int row, int column) const {
  return fromVterm(cellAt(screen_, row, column).fg, true);
}

TerminalColour EmulatedTerminal::background(int row, int column) const {
  return fromVterm(cellAt(screen_, row, column).bg, false);
}

bool EmulatedTerminal::bold(int row, int column) const { return cellAt(screen_, row, column).attrs.bold != 0; }

bool EmulatedTerminal::blink(int row, int column) const { return cellAt(screen_, row, column).attrs.blink != 0; }

std::pair<int, int> EmulatedTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return {position.row + 1, position.col + 1};
}
