/*
 * Explains what a screen-image file holds and turns screen memory into coloured terminal text.
 * viewScreenImage parses the header, works out how many data bytes reach the screen, places them
 * over blanks and passes the same counts to the note functions, which only add to the view's
 * notes. A refused file keeps the blank screen and gets a single note with the reason. wholeScreen
 * must be set before notePlacement, which reads it.
 */
#include "screen_image_view.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/pc_palette.h"
#include "screen/screen_image.h"

namespace picture_view {
namespace {

// Pads with zeros to the given number of digits and cuts anything above them: 4Dh with two digits
// gives "4Dh".
std::string hex(unsigned value, int digits) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
  return out + 'h';
}

// Takes the offset of either byte of a cell: 163 / 2 is cell 81, which is row 2 column 2.
std::string cellName(std::size_t byteAt) {
  const std::size_t cell = byteAt / kCellBytes;
  return "row " + std::to_string(cell / kScreenColumns + 1) + " column " + std::to_string(cell % kScreenColumns + 1);
}

ScreenMemory blankScreen() {
  ScreenMemory cells{};
  for (std::size_t at = 0; at < cells.size(); at += kCellBytes) {
    cells[at] = kBlankCharacter;
    cells[at + 1] = kBlankAttribute;
  }
  return cells;
}

// For a file whose header did not parse. The empty file comes first because file[0] needs a byte;
// with the signature right, only the length is left to blame.
std::string refusal(std::span<const std::uint8_t> file) {
  if (file.empty()) return "no screen image: the file is empty";
  if (file[0] != kScreenImageSignature) {
    return "no screen image: its first byte is " + hex(file[0], 2) + ", not the signature " +
           hex(kScreenImageSignature, 2);
  }
  return "no screen image: " + std::to_string(file.size()) + " bytes, shorter than the " +
         std::to_string(kScreenImageHeaderBytes) + "-byte header";
}

void noteHeader(const ScreenImageHeader& header, std::size_t present, ScreenImageView& view) {
  view.notes.push_back("screen image: segment " + hex(header.segment, 4) + ", offset " +
                       std::to_string(header.offset) + ", length " + std::to_string(header.length));
  if (header.segment != kColourTextSegment) view.notes.push_back("segment other than B800h (ignored on loading)");
  if (present < header.length) {
    view.notes.push_back("truncated: " + std::to_string(present) + " of its " + std::to_string(header.length) +
                         " data bytes present (those are placed)");
  }
}

// usable counts the bytes both present and claimed, placed those of them that fit: four bytes at
// offset 3998 give usable 4 and placed 2.
void notePlacement(const ScreenImageHeader& header, std::size_t placed, std::size_t usable, ScreenImageView& view) {
  if (header.offset >= kScreenBytes) {
    view.notes.push_back("offset beyond the screen's " + std::to_string(kScreenBytes) + " bytes: nothing is shown");
    return;
  }
  if (header.offset % 2 != 0) {
    view.notes.push_back("odd offset: characters land on attributes and attributes on characters");
  }
  if (placed < usable) {
    view.notes.push_back(std::to_string(usable - placed) + " data bytes fall beyond the screen and are not shown");
  }
  // With nothing placed, offset + placed - 1 would name a byte before the data.
  if (!view.wholeScreen && placed > 0) {
    view.notes.push_back("placed on a blank screen: bytes " + std::to_string(header.offset) + " to " +
                         std::to_string(header.offset + placed - 1) + ", " + cellName(header.offset) + " to " +
                         cellName(header.offset + placed - 1));
  }
}

void noteTail(const ScreenImageHeader& header, std::span<const std::uint8_t> file, ScreenImageView& view) {
  const std::size_t end = kScreenImageHeaderBytes + header.length;
  // A truncated file has no byte after its data, and noteHeader has already said so.
  if (end > file.size()) return;
  if (end == file.size()) {
    view.notes.push_back("no 1Ah after the data (not read on loading)");
  } else if (file[end] != kScreenImageEnd) {
    view.notes.push_back("byte " + hex(file[end], 2) + " after the data, not 1Ah (not read on loading)");
  }
  if (file.size() > end + 1) {
    view.notes.push_back(std::to_string(file.size() - end - 1) + " more bytes after the end mark (not read)");
  }
}

// The leading 0 clears the blinking or brightness of the cell before. Bit 7 means blinking, so
// only three bits are left for the background.
std::string sgr(std::uint8_t attribute) {
  const int foreground = attribute & 0x7;
  const bool bright = (attribute & 0x8) != 0;
  const int background = (attribute >> 4) & 0x7;
  std::string out = "\x1b[0;" + std::to_string((bright ? 90 : 30) + ansiColour(foreground)) + ';' +
                    std::to_string(40 + ansiColour(background));
  if (attribute & 0x80) out += ";5";
  return out + 'm';
}

}  // namespace

ScreenImageView viewScreenImage(std::span<const std::uint8_t> file) {
  ScreenImageView view;
  view.cells = blankScreen();
  const std::optional<ScreenImageHeader> header = parseScreenImageHeader(file);
  if (!header) {
    view.notes.push_back(refusal(file));
    return view;
  }
  view.isScreenImage = true;
  const std::span<const std::uint8_t> data = file.subspan(kScreenImageHeaderBytes);
  // Bytes beyond the claimed length, such as the end mark, do not count as data.
  const std::size_t usable = std::min<std::size_t>(data.size(), header->length);
  // The offset is tested first because the subtraction would otherwise fall below zero and turn
  // into a huge count.
  const std::size_t placed =
      header->offset >= kScreenBytes ? 0 : std::min<std::size_t>(usable, kScreenBytes - header->offset);
  view.wholeScreen = header->offset == 0 && placed == kScreenBytes;
  placeScreenImageData(*header, data, view.cells);
  noteHeader(*header, data.size(), view);
  notePlacement(*header, placed, usable, view);
  noteTail(*header, file, view);
  return view;
}

std::string ansiPreview(const ScreenMemory& cells) {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    // No attribute byte equals -1, so each row starts with its own colour sequence, which it needs
    // after the reset that ends the row before.
    int shown = -1;
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t at = cellOffset(row, column);
      if (cells[at + 1] != shown) out += sgr(cells[at + 1]);
      shown = cells[at + 1];
      out += cp437Utf8(cells[at]);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace picture_view
