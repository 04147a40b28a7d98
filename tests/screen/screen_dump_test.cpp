/*
 * Checks the functions that turn screen memory into text against one small picture in which
 * character and attribute bytes alternate, each layer cutting its own default (blank, foreground
 * 7, background 0) from the row ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/screen_dump.h"

namespace {

// A screen of blanks in attribute 07h with a few coloured cells.
ScreenMemory sample() {
  ScreenMemory memory{};
  for (std::size_t i = 0; i < memory.size(); i += kCellBytes) {
    memory[i] = ' ';
    memory[i + 1] = 0x07;
  }
  const auto put = [&](int row, int column, char c, std::uint8_t attribute) {
    const std::size_t at = cellOffset(row - 1, column - 1);
    memory[at] = static_cast<std::uint8_t>(c);
    memory[at + 1] = attribute;
  };
  put(1, 3, 'H', 0x0E);
  put(1, 4, 'i', 0x1A);
  put(2, 1, ' ', 0x9C);
  put(25, 80, 'z', 0x07);
  return memory;
}

TEST(ScreenDump, LayersTrimTheirDefaultsAtTheEndOfEachRow) {
  const ScreenMemory memory = sample();
  // These 23 line ends close rows 2 to 24. Row 25 gets none, so its z is the last byte of the
  // dump.
  const std::string rows3To25(23, '\n');
  EXPECT_EQ(screenText(memory), "  Hi\n" + rows3To25 + std::string(79, ' ') + "z");
  // Attribute 1Ah splits into A here and 1 in the background layer.
  EXPECT_EQ(foregroundText(memory), "77EA\nC" + rows3To25);
  EXPECT_EQ(backgroundText(memory), "0001\n9" + rows3To25);
}

TEST(ScreenDump, RowsAndCellsCanBeReadOneByOne) {
  const ScreenMemory memory = sample();
  EXPECT_EQ(rowText(memory, 1), "  Hi" + std::string(76, ' '));
  EXPECT_EQ(screenText(memory, 1, 2), "  Hi\n");
  EXPECT_EQ(foregroundText(memory, 2, 2), "C");
  EXPECT_EQ(characterAt(memory, 25, 80), 'z');
  EXPECT_EQ(attributeAt(memory, 1, 4), 0x1A);
}

}  // namespace
