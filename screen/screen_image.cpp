/*
 * Converts between a screen-image file's bytes and screen memory: the parsed header steers where
 * the data is copied, and makeScreenImage writes the same layout that the parser accepts.
 */
#include "screen/screen_image.h"

#include <algorithm>

namespace {

// Needs at + 1 inside `bytes`; the bytes 00h, B8h give B800h.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void appendWord(std::vector<std::uint8_t>& out, std::uint16_t word) {
  out.push_back(static_cast<std::uint8_t>(word & 0xFF));
  out.push_back(static_cast<std::uint8_t>(word >> 8));
}

}  // namespace

std::optional<ScreenImageHeader> parseScreenImageHeader(std::span<const std::uint8_t> bytes) {
  // The size is tested first, so that an empty span is never indexed.
  if (bytes.size() < kScreenImageHeaderBytes || bytes[0] != kScreenImageSignature) return std::nullopt;
  return ScreenImageHeader{wordAt(bytes, 1), wordAt(bytes, 3), wordAt(bytes, 5)};
}

void placeScreenImageData(const ScreenImageHeader& header, std::span<const std::uint8_t> data,
                          ScreenMemory& memory) {
  const std::size_t offset = header.offset;
  // Must come before the subtraction below, which would wrap round for an offset above 4,000.
  if (offset >= memory.size()) return;
  // With offset 3,990, length 100 and 50 data bytes, the smallest is 10.
  const std::size_t count = std::min({data.size(), std::size_t{header.length}, memory.size() - offset});
  std::copy_n(data.begin(), count, memory.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::vector<std::uint8_t> makeScreenImage(const ScreenMemory& memory) {
  std::vector<std::uint8_t> file;
  file.reserve(kScreenImageHeaderBytes + memory.size() + 1);
  file.push_back(kScreenImageSignature);
  appendWord(file, kColourTextSegment);
  appendWord(file, 0);
  appendWord(file, static_cast<std::uint16_t>(memory.size()));
  file.insert(file.end(), memory.begin(), memory.end());
  file.push_back(kScreenImageEnd);
  return file;
}
