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
