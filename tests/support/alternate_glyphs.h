// What a terminal shows where the locale has no UTF-8: the glyphs that the VT100's line-drawing letters
// stand for in its alternate character set, and from them what each code page 437 byte looks like on a
// terminal whose description lists a given acsc (the renderer's choice, seen from outside).
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/cp437.h"
#include "support/xterm_capabilities.h"

// The VT100's special graphics for the letters 60h-7Eh; any other character stands for itself.
inline char32_t lineDrawingGlyph(char letter) {
  static constexpr char32_t kGraphics[] = {
      U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼', U'⎺',
      U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};
  if (letter < 0x60 || letter > 0x7E) return static_cast<char32_t>(static_cast<unsigned char>(letter));
  return kGraphics[letter - 0x60];
}

// The glyph that a terminal with `alternateCharacters` (terminfo's acsc) shows for `byte` in an ASCII
// locale: a line-drawing character where code page 437's glyph has one there, else the ASCII stand-in.
inline char32_t glyphWithoutUtf8(std::uint8_t byte,
                                 std::string_view alternateCharacters = kXtermAlternateCharacters) {
  if (const auto name = cp437Alternate(byte)) {
    for (std::size_t i = 0; i + 1 < alternateCharacters.size(); i += 2) {
      if (alternateCharacters[i] == *name) return lineDrawingGlyph(alternateCharacters[i + 1]);
    }
  }
  return static_cast<char32_t>(cp437Ascii(byte));
}
