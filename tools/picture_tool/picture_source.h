// The picture source (pictures/README.md): a whole 80x25 screen written as three layers a person can
// read and review, the characters as their code page 437 glyphs, then the foreground and the background
// nibble of every attribute as hex digits.
//
// Both directions are pure and exact: writePicture gives a source that readPicture turns back into the
// very same screen memory, for every character byte and every attribute byte. readPicture takes the whole
// source text and gives either the screen or the faults, each with its source line; a result with faults
// carries no usable screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/platform.h"

namespace picture_source {

// The layer names, in the order a source must give them.
inline constexpr std::string_view kTextLayer = "text";
inline constexpr std::string_view kForegroundLayer = "foreground";
inline constexpr std::string_view kBackgroundLayer = "background";

// A row is its cells between two bars, so that blanks at either end survive editors and diffs.
inline constexpr char kRowBar = '|';
inline constexpr char kComment = '#';

// The two character bytes whose glyph is a blank like 20h's, written as symbols code page 437 lacks.
inline constexpr char32_t kNullSymbol = 0x2400;        // for 00h
inline constexpr char32_t kNoBreakSymbol = 0x237D;     // for FFh
inline constexpr char32_t kNoBreakSpace = 0x00A0;      // also read as FFh

// Where a fault lies: its line, and its column in characters from 1 (a row's cell N is column N + 1,
// after the opening bar; a fault of a whole line is at column 1).
struct Fault {
  int line = 0;
  int column = 1;
  std::string message;
};

struct Picture {
  ScreenMemory cells{};
  std::vector<Fault> faults;
};

Picture readPicture(std::string_view source);

// `comments` come first, one "# " line each, so that a source can say where it came from.
std::string writePicture(const ScreenMemory& cells, const std::vector<std::string>& comments = {});

}  // namespace picture_source
