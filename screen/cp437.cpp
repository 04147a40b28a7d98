#include "screen/cp437.h"

#include <algorithm>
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

std::size_t utf8LengthOf(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<Utf8Character> utf8Decode(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const std::size_t length = utf8LengthOf(lead);
  if (length == 0 || text.size() < length) return std::nullopt;
  if (length == 1) return Utf8Character{lead, 1};
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  // The shortest form only (C0 and C1 leads are refused above), no surrogate, nothing past U+10FFFF.
  static constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kLeast[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{codePoint, length};
}

char cp437Ascii(std::uint8_t byte) { return kAscii[byte]; }

namespace {

struct GlyphByte {
  char32_t glyph;
  std::uint8_t byte;
};

// The glyph table turned round, for the bytes whose glyph is not ASCII's own, sorted by glyph: the
// reading of a book's letters looks a character up here rather than scanning the table.
constexpr std::size_t kTurnedCount = 0x20 + 1 + 0x7F - 1;  // 01h-1Fh, 7Fh, 80h-FEh
constexpr std::array<GlyphByte, kTurnedCount> kByGlyph = [] {
  std::array<GlyphByte, kTurnedCount> turned{};
  std::size_t at = 0;
  for (int byte = 1; byte < 0xFF; ++byte) {
    if (byte >= 0x20 && byte < 0x7F) continue;
    turned[at++] = {cp437_table::kGlyphs[static_cast<std::size_t>(byte)], static_cast<std::uint8_t>(byte)};
  }
  std::sort(turned.begin(), turned.end(), [](const GlyphByte& a, const GlyphByte& b) {
    return a.glyph != b.glyph ? a.glyph < b.glyph : a.byte < b.byte;
  });
  return turned;
}();

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  if (codePoint == 0xA0) return std::uint8_t{0xFF};
  const auto found = std::lower_bound(kByGlyph.begin(), kByGlyph.end(), codePoint,
                                      [](const GlyphByte& entry, char32_t glyph) { return entry.glyph < glyph; });
  if (found == kByGlyph.end() || found->glyph != codePoint) return std::nullopt;
  return found->byte;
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
