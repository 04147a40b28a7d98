// Any file looked at as a screen-image file (screen/screen_image.h), the way the viewer would load it,
// for review: the screen it gives and what is odd about it.
//
// The data is placed on a blank screen (blanks in light grey on black), the screen the viewer shows
// nothing else on, so that what a partial image leaves untouched is visible as such. Pure: the file's
// bytes in, the screen and the notes out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/platform.h"

namespace picture_view {

inline constexpr std::uint8_t kBlankCharacter = 0x20;
inline constexpr std::uint8_t kBlankAttribute = 0x07;

struct ScreenImageView {
  // False when the viewer would refuse the file (failure 54); `notes` then says why, and `cells` is blank.
  bool isScreenImage = false;
  // Offset 0, length 4,000 and all of the data present: the file fills the screen by itself.
  bool wholeScreen = false;
  ScreenMemory cells{};
  std::vector<std::string> notes;
};

ScreenImageView viewScreenImage(std::span<const std::uint8_t> file);

// The screen for a terminal: UTF-8 glyphs and SGR colours, 25 lines, every line ending with a reset.
std::string ansiPreview(const ScreenMemory& cells);

}  // namespace picture_view
