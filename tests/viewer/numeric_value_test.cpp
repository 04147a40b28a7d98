#include "viewer/numeric_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

struct Case {
  std::string text;
  float value;
};

TEST(NumericValue, ReadsTheNumberTheTextBeginsWith) {
  const Case cases[] = {
      // What the menu meets: exit letters, blanks, signs, trailing text.
      {"X", 0}, {"x", 0}, {" X", 0}, {"", 0}, {"abc", 0},
      {"3", 3}, {"  3", 3}, {"+3", 3}, {"3abc", 3}, {"3 4", 3}, {"-1", -1}, {"-2", -2}, {"0", 0},
      // Only blanks, tabs and line feeds are skipped, and only before the number.
      {"\t\n 7", 7}, {"\r7", 0}, {"- 3", 0}, {"--3", 0}, {"+", 0}, {"-", 0},
      // Point and fraction.
      {"1.5", 1.5f}, {"2.5", 2.5f}, {".5", 0.5f}, {"-.5", -0.5f}, {"5.", 5}, {".", 0}, {"1.2.3", 1.2f},
      // Exponents: E or D in either case, an optional sign, at least one digit.
      {"1e1", 10}, {"1E1", 10}, {"1D1", 10}, {"1d1", 10}, {"1E+1", 10}, {"1e-1", 0.1f}, {"1.5e1", 15},
      {"25D-1", 2.5f}, {"1e1.5", 10}, {"1e", 0}, {"1e+", 0}, {"1e-", 0}, {"1ex", 0}, {"1x1", 1},
      {"e1", 0},
      // Radix forms after "&": H, O, Q, B in either case; any other character is octal and a digit.
      {"&H0A", 10}, {"&h0a", 10}, {"&hfF", 255}, {"&17", 15}, {"&O17", 15}, {"&o17", 15},
      {"&Q17", 15}, {"&B101", 5}, {"&b101", 5}, {" &H10", 16},
      // Digits end at the first character that is no digit of the radix.
      {"&18", 1}, {"&B102", 2}, {"&H1G", 1}, {"&O8", 0}, {"&8", 0}, {"&HG", 0}, {"&H", 0}, {"&", 0},
      {"& H1", 0}, {"&-1", 0}, {"&H.5", 0},
      // The unsigned 16-bit word is taken as signed; passing 65535 gives 0.
      {"&HFFFF", -1}, {"&H8000", -32768}, {"&H7FFF", 32767}, {"&177777", -1}, {"&B1111111111111111", -1},
      {"&H10000", 0}, {"&200000", 0}, {"&B10000000000000000", 0}, {"&H0000000000FFFF", -1},
      // At most 18 digits, leading zeros and fraction digits counted.
      {"123456789012345678", 123456789012345678.0f}, {"1234567890123456789", 0},
      {"000000000000000001", 1}, {"0000000000000000001", 0},
      {"1.00000000000000000", 1}, {"1.000000000000000000", 0}, {"-1234567890123456789", 0},
      // The exponent may not pass 324 while it is read, nor the final power of ten lie beyond 306.
      {"1E325", 0}, {"1E-325", 0}, {"1E0000325", 0}, {"1E99999999999999999999", 0},
      {"1E307", 0}, {"0.1E308", 0}, {"1E-307", 0},
      // Beyond single precision: infinity of the number's sign, rounded once from extended precision.
      {"1E38", 1e38f}, {"3.40282356E38", kLargest}, {"3.40282357E38", kInfinity},
      {"1E39", kInfinity}, {"-1E39", -kInfinity}, {"1E306", kInfinity}, {"10E306", kInfinity},
      {"1E-50", 0}, {"0.1", 0.1f}, {"16777217", 16777216.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(numericValue(c.text), c.value);
  }
}

}  // namespace
