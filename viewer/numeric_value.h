// The system's standard reading of a number from text, as the category menu uses it.
//
// The longest leading part of the text that forms a number is read and the rest ignored; there is no
// error: text that does not begin with a number gives 0. Two forms are known:
//   - "&" and a radix letter ("H" 16, "O" or "Q" 8, "B" 2; any other character is radix 8 and already
//     the first digit), whose digits build an unsigned 16-bit value that is then taken as signed;
//   - a decimal number: sign, digits, point, more digits, and an exponent after "E" or "D".
// Decimal numbers are computed in extended precision and rounded once to single precision.
#pragma once

#include <string_view>

// The value of the number that `text` begins with, rounded to single precision. A value too large in
// magnitude for single precision gives infinity of its sign: the caller decides what that means, and
// for the category menu it names no category.
float numericValue(std::string_view text);
