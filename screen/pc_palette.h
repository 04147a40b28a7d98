// The sixteen colours of the PC's colour text mode as its display showed them, in the PC's order
// (0 black, 1 blue, ..., 6 brown, 7 light grey, 8 dark grey, ..., 15 white): the one table that every
// display drawing exact colours takes them from, so that a terminal with 24-bit colour and the web page
// show the same screen. Brown is AA5500, the PC's own, not dark yellow.
#pragma once

#include <array>
#include <cstdint>

struct PcColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  bool operator==(const PcColour&) const = default;
};

inline constexpr std::array<PcColour, 16> kPcPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The ANSI number (0 black, 1 red, 2 green, 3 yellow, 4 blue, ...) of PC colour `pc`'s dark form,
// 0 to 7; the bright form adds 8 in both orders. The two orders swap blue with red and cyan with
// brown, so the same table also maps an ANSI number back to the PC's.
constexpr int ansiColour(int pc) {
  constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[static_cast<std::size_t>(pc & 7)];
}
constexpr int pcColourOfAnsi(int ansi) { return ansiColour(ansi); }
