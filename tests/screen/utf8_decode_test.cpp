// The one UTF-8 decoder: every well-formed length at its bounds, and each malformed form refused.
#include <gtest/gtest.h>

#include <string>

#include "screen/cp437.h"

namespace {

// The cases sit on the limits: 7F is the last one-byte code point and 80 the first of two bytes,
// while D7FF and E000 stand on either side of the surrogates, which UTF-8 does not encode.
TEST(Utf8DecodeTest, DecodesEachLengthAtItsBounds) {
  const struct {
    std::string bytes;
    char32_t codePoint;
  } cases[] = {
      {"A", U'A'},           {"\x7F", 0x7F},          {"\xC2\x80", 0x80},         {"\xC3\xA9", 0xE9},
      {"\xDF\xBF", 0x7FF},   {"\xE0\xA0\x80", 0x800}, {"\xED\x9F\xBF", 0xD7FF},   {"\xEE\x80\x80", 0xE000},
      {"\xEF\xBF\xBF", 0xFFFF}, {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The tail shows that the decoder takes one character and stops: C3 A9 followed by "tail" must
    // give length 2, not 6.
    const auto decoded = utf8Decode(c.bytes + "tail");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->codePoint, c.codePoint);
    EXPECT_EQ(decoded->length, c.bytes.size());
    EXPECT_EQ(utf8LengthOf(static_cast<std::uint8_t>(c.bytes[0])), c.bytes.size());
    // The two cases above FFFF are only decoded, not encoded again.
    if (c.codePoint <= 0xFFFF) {
      EXPECT_EQ(utf8Encode(c.codePoint), c.bytes) << "the encoder is its inverse";
    }
  }
}

TEST(Utf8DecodeTest, RefusesEveryMalformedForm) {
  // An overlong form is refused although its bits make a valid number: E0 9F BF would give 7FF,
  // whose proper form is DF BF. One literal is split before its A because a hex escape would take
  // that letter as another digit.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"a lone continuation byte", "\x80"},
      {"the last continuation byte", "\xBF"},
      {"an overlong two-byte form (C0)", "\xC0\xAF"},
      {"an overlong two-byte form (C1)", "\xC1\xBF"},
      {"an overlong three-byte form", "\xE0\x9F\xBF"},
      {"an overlong three-byte slash", "\xE0\x80\xAF"},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF"},
      {"the first surrogate", "\xED\xA0\x80"},
      {"the last surrogate", "\xED\xBF\xBF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a lead byte F5", "\xF5\x80\x80\x80"},
      {"a lead byte F8", "\xF8\x88\x80\x80\x80"},
      {"a lead byte FF", "\xFF"},
      {"a two-byte form cut short", "\xC3"},
      {"a three-byte form cut short", "\xE2\x94"},
      {"a four-byte form cut short", "\xF0\x9F\x98"},
      {"a continuation byte missing", "\xC3" "A"},
      {"a lead where a continuation belongs", "\xE2\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(utf8Decode(c.bytes));
  }
  // The length comes from the lead byte alone, so only bytes that can begin no character are asked
  // for here.
  for (const int lead : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF}) {
    EXPECT_EQ(utf8LengthOf(static_cast<std::uint8_t>(lead)), 0u) << lead;
  }
}

TEST(Cp437FromUnicodeTest, GivesBackTheByteOfEveryGlyphAboveTheControls) {
  // The loop stops at FEh; byte FFh is checked on its own below, from the no-break space.
  for (int byte = 0x20; byte < 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(cp437FromUnicode(cp437Glyph(static_cast<std::uint8_t>(byte))), byte);
  }
  EXPECT_EQ(cp437FromUnicode(0xA0), 0xFF) << "the no-break space is the blank of byte FFh";
  EXPECT_FALSE(cp437FromUnicode(0x20AC)) << "the euro sign is not in code page 437";
}

}  // namespace
