// Readable dumps of the in-memory text screen, for golden-screen comparisons in tests.
//
// Every dump is one line per screen row, rows 1 to 25, joined with '\n' (no '\n' after the last row),
// so that an expected screen can be written as a raw string literal. Cells are taken from a
// ScreenMemory (textScreen().memory, or MemoryPlatform::lastPresented() for what the display got).
//
//   screenText        the character bytes, as stored (code page 437, not translated); trailing
//                     blanks (20h) of each row trimmed.
//   foregroundText    one hex digit per cell, the foreground (attribute bits 0-3, "0" to "F");
//                     trailing "7" (light grey, the start colour) trimmed.
//   backgroundText    one hex digit per cell, the attribute's high half: background 0-7, plus 8 when
//                     the cell blinks (so "9" is blinking blue); trailing "0" trimmed.
//
// The attribute of a cell is backgroundText's digit followed by foregroundText's digit. For example, a
// screen cleared in attribute 07h with "Hello" in yellow (0Eh) at row 1, column 3 dumps as
//   screenText:     "  Hello\n\n..."      foregroundText: "77EEEEE\n\n..."   backgroundText: "\n\n..."
#pragma once

#include <cstdint>
#include <string>

#include "screen/platform.h"

// The 80 character bytes of `row` (1 to 25), untrimmed.
std::string rowText(const ScreenMemory& memory, int row);
// Rows `firstRow` to `lastRow` of screenText.
std::string screenText(const ScreenMemory& memory, int firstRow = 1, int lastRow = kScreenRows);
std::string foregroundText(const ScreenMemory& memory, int firstRow = 1, int lastRow = kScreenRows);
std::string backgroundText(const ScreenMemory& memory, int firstRow = 1, int lastRow = kScreenRows);

std::uint8_t characterAt(const ScreenMemory& memory, int row, int column);
std::uint8_t attributeAt(const ScreenMemory& memory, int row, int column);
