// A terminal emulated in memory (libvterm), for tests that look at what bytes do to a screen the way
// a person would: cells, colours, attributes, the cursor and the bell, not bytes. Rows and columns
// count from 1, as on the PC text screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/platform.h"

struct VTerm;
struct VTermScreen;

// A colour as the emulated terminal holds it.
struct TerminalColour {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  int index = 0;  // for kIndexed: 0-7 the ANSI colours, 8-15 their bright forms, up to 255
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const TerminalColour&) const = default;
};

// The terminal's colour `index` (0-7 the ANSI colours, 8-15 their bright forms, up to 255).
TerminalColour indexedColour(int index);

// The PC palette number (0 black, 1 blue, ..., 6 brown, ..., 14 yellow, 15 white) of a terminal's
// colour 0 to 15; none for default, RGB and higher colours.
std::optional<int> pcColour(const TerminalColour& colour);
// The PC palette number of an RGB colour that is one of the palette's own (pc_palette.h); none for
// any other colour.
std::optional<int> pcColourExact(const TerminalColour& colour);

class EmulatedTerminal {
 public:
  explicit EmulatedTerminal(int rows = kScreenRows, int columns = kScreenColumns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  // Bytes written to the terminal, as a program writes its output.
  void write(std::string_view bytes);
  // What the terminal answered to queries among the bytes written (a cursor report, say), taken once.
  std::string takeAnswers();
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  char32_t cell(int row, int column) const;         // a blank for an empty cell
  std::string cellText(int row, int column) const;  // the same in UTF-8
  std::string rowText(int row) const;               // the whole row in UTF-8, trailing blanks included
  std::string screenText() const;                   // every row, each followed by a line feed
  TerminalColour foreground(int row, int column) const;
  TerminalColour background(int row, int column) const;
  std::optional<int> pcForeground(int row, int column) const { return pcColour(foreground(row, column)); }
  std::optional<int> pcBackground(int row, int column) const { return pcColour(background(row, column)); }
  bool bold(int row, int column) const;
  bool blink(int row, int column) const;
  std::pair<int, int> cursor() const;  // row, column
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }

 private:
  friend struct EmulatedTerminalCallbacks;

  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  int bells_ = 0;
};
