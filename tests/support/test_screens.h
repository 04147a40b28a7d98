// Screen memory for the tests that must meet every byte a cell can hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/platform.h"

// Every character byte (cell n holds byte n mod 256) and every attribute byte, each character under
// several attributes and each attribute under several characters.
inline ScreenMemory everyByteScreen() {
  ScreenMemory cells{};
  for (int cell = 0; cell < kScreenCells; ++cell) {
    const auto at = static_cast<std::size_t>(cell) * kCellBytes;
    cells[at] = static_cast<std::uint8_t>(cell);
    cells[at + 1] = static_cast<std::uint8_t>(cell * 37 + cell / 256);
  }
  return cells;
}
