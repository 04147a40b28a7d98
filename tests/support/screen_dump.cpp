/*
 * Turns screen memory into text for comparison: the three dumps share one row-by-row loop and
 * differ only in the character made from each cell and the one trimmed, while all reads go through
 * the same 1-based cell lookup.
 */
#include "support/screen_dump.h"

namespace {

std::size_t cellIndex(int row, int column) { return cellOffset(row - 1, column - 1); }

// The mask lets a caller pass a whole attribute byte: 1Eh gives 'E'.
char hexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

// One line per row, made cell by cell by `cellChar`, with trailing `trimmed` characters removed.
template <typename CellChar>
std::string dump(const ScreenMemory& memory, int firstRow, int lastRow, char trimmed, CellChar cellChar) {
  std::string out;
  for (int row = firstRow; row <= lastRow; ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) line.push_back(cellChar(memory, row, column));
    // In a row of nothing but `trimmed`, the search gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased.
    line.erase(line.find_last_not_of(trimmed) + 1);
    // Put before each row but the first, so an emptied row still keeps its line.
    if (row > firstRow) out.push_back('\n');
    out += line;
  }
  return out;
}

}  // namespace

std::uint8_t characterAt(const ScreenMemory& memory, int row, int column) {
  return memory[cellIndex(row, column)];
}

std::uint8_t attributeAt(const ScreenMemory& memory, int row, int column) {
  return memory[cellIndex(row, column) + 1];
}

std::string rowText(const ScreenMemory& memory, int row) {
  std::string line;
  for (int column = 1; column <= kScreenColumns; ++column) {
    line.push_back(static_cast<char>(characterAt(memory, row, column)));
  }
  return line;
}

std::string screenText(const ScreenMemory& memory, int firstRow, int lastRow) {
  return dump(memory, firstRow, lastRow, ' ', [](const ScreenMemory& m, int row, int column) {
    return static_cast<char>(characterAt(m, row, column));
  });
}

std::string foregroundText(const ScreenMemory& memory, int firstRow, int lastRow) {
  return dump(memory, firstRow, lastRow, '7', [](const ScreenMemory& m, int row, int column) {
    return hexDigit(attributeAt(m, row, column));
  });
}

std::string backgroundText(const ScreenMemory& memory, int firstRow, int lastRow) {
  return dump(memory, firstRow, lastRow, '0', [](const ScreenMemory& m, int row, int column) {
    // The shift brings the high half down to where hexDigit looks: 9Eh becomes 9.
    return hexDigit(attributeAt(m, row, column) >> 4);
  });
}
