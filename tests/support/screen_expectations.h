// What tests expect of a terminal that shows the PC screen. Header-only, for test binaries that link
// GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen/cp437.h"
#include "screen/platform.h"
#include "support/emulated_terminal.h"

// How the terminal was to be given the colours: as its own sixteen, or as the PC palette's exact ones
// (where 24-bit colour was announced).
enum class ColourForm { kIndexed, kExact };

// Every cell of `terminal` against `memory`: glyph, foreground, background and blink, the colours in
// `form` and no other.
inline void expectShowsScreen(const EmulatedTerminal& terminal, const ScreenMemory& memory,
                              ColourForm form = ColourForm::kIndexed) {
  const auto pc = [form](const TerminalColour& colour) {
    return form == ColourForm::kIndexed ? pcColour(colour) : pcColourExact(colour);
  };
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::size_t at = cellOffset(row - 1, column - 1);
      const std::uint8_t attribute = memory[at + 1];
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      ASSERT_EQ(terminal.cell(row, column), cp437Glyph(memory[at]));
      ASSERT_EQ(pc(terminal.foreground(row, column)), attribute & 0x0F);
      ASSERT_EQ(pc(terminal.background(row, column)), (attribute >> 4) & 0x07);
      ASSERT_EQ(terminal.blink(row, column), (attribute & 0x80) != 0);
    }
  }
}
