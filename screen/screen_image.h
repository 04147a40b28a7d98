// The screen-image file: a copy of (part of) screen memory with a seven-byte header. Words little-endian.
//
//   offset  size    field
//   0       1       signature FDh
//   1       2       segment the data was saved from (B800h for the colour text page); ignored on loading
//   3       2       offset: first byte of screen memory to fill
//   5       2       length: number of data bytes
//   7       length  data, in the screen memory layout (character, attribute, cell by cell, row by row)
//   7+length 1      1Ah, written after the data when such a file is saved; not read
//
// A picture of the whole screen has offset 0 and length 4,000. Such files bear the extension ".bsv".
// These are the format's pure functions; screen_image_file.h shows a file of it on the text screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screen/platform.h"

inline constexpr std::uint8_t kScreenImageSignature = 0xFD;
inline constexpr std::size_t kScreenImageHeaderBytes = 7;
inline constexpr std::uint16_t kColourTextSegment = 0xB800;
inline constexpr std::uint8_t kScreenImageEnd = 0x1A;  // after the data of a file saved; never read

struct ScreenImageHeader {
  std::uint16_t segment = kColourTextSegment;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
};

// The header at the start of `bytes`; none when there are fewer than seven bytes or the signature is
// not FDh, that is when the file is no screen image.
std::optional<ScreenImageHeader> parseScreenImageHeader(std::span<const std::uint8_t> bytes);

// Places data byte i at byte offset + i of `memory`; bytes that fall beyond the 4,000th are dropped.
// `data` may be shorter than the header's length (a truncated file): the bytes it has are placed.
void placeScreenImageData(const ScreenImageHeader& header, std::span<const std::uint8_t> data,
                          ScreenMemory& memory);

// A whole-screen image file of `memory`: header (segment B800h, offset 0, length 4,000), data, 1Ah.
std::vector<std::uint8_t> makeScreenImage(const ScreenMemory& memory);
