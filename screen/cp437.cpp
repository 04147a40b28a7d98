#include "screen/cp437.h"

#include <array>

namespace {


constexpr char kAscii[] =
    " @@#**^.o0o%%&&*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounN''?++++!<>"
    "###||||++||+++++"
    "++++-+||++==|=+="
    "=++++++++++#=||="
    "aBGpSsmtOTOdIpeU"
    "=+><()/~o..Vn2# ";

// The VT100 line-drawing letter (terminfo's acsc names) of each glyph that has one, or a near one: a
// double line as the single one, a shade as the checkerboard, a triangle as the arrow; a blank where
// none is close.
constexpr char kAlternate[] =
    "    `  ~        "
    "+,      -.+,m -."
    "                "
    "                "
    "                "
    "                "
    "                "
    "                "
    "                "
    "            }   "
    "                "
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0    "
    "   {            "
    " gzy    f~~     ";

}  // namespace

std::string cp437Utf8(std::uint8_t byte) { return utf8Encode(cp437_table::kGlyphs[byte]); }

std::string utf8Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

char cp437Ascii(std::uint8_t byte) { return kAscii[byte]; }

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  if (codePoint == 0xA0) return std::uint8_t{0xFF};
  for (int byte = 1; byte < 256; ++byte) {
    if (byte >= 0x20 && byte < 0x7F) continue;
    if (byte == 0xFF) continue;
    if (cp437_table::kGlyphs[byte] == codePoint) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

std::optional<char> cp437Alternate(std::uint8_t byte) {
  if (kAlternate[byte] == ' ') return std::nullopt;
  return kAlternate[byte];
}

std::optional<char> cp437Latin1(std::uint8_t byte, bool latin9) {
  const char32_t glyph = cp437_table::kGlyphs[byte];
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  // ISO 8859-15 puts the euro and seven letters where 8859-1 has these signs and fractions.
  const bool replacedIn15 = glyph == 0xA4 || glyph == 0xA6 || glyph == 0xA8 || glyph == 0xB4 || glyph == 0xB8 ||
                            (glyph >= 0xBC && glyph <= 0xBE);
  if (glyph < 0xA1 || glyph > 0xFF || (latin9 && replacedIn15)) return std::nullopt;
  return static_cast<char>(glyph);
}
