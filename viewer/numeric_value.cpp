#include "viewer/numeric_value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr int kMaxDecimalDigits = 18;
constexpr int kMaxExponentWhileRead = 324;
constexpr int kMaxPowerOfTen = 306;

// The half-way point between the largest float and 2^128: from there on, rounding to single precision
// gives infinity.
constexpr long double kFloatOverflowsAt =
    static_cast<long double>(std::numeric_limits<float>::max()) + 0x1p103L;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void skip() { ++pos_; }
  bool take(char wanted) {
    if (peek() != wanted) return false;
    skip();
    return true;
  }
  bool takeEither(char a, char b) { return take(a) || take(b); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<int> digitValue(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (upper(c) >= 'A' && upper(c) <= 'F') value = upper(c) - 'A' + 10;
  if (value < 0 || value >= radix) return std::nullopt;
  return value;
}

// After the "&": the radix letter, then digits into an unsigned 16-bit word taken as signed.
long double readRadixNumber(Reader& in) {
  int radix = 8;
  switch (upper(in.peek())) {
    case 'H': radix = 16; in.skip(); break;
    case 'O':
    case 'Q': radix = 8; in.skip(); break;
    case 'B': radix = 2; in.skip(); break;
    default: break;  // radix 8, and the character is the first digit
  }
  std::uint32_t word = 0;
  bool anyDigit = false;
  while (auto digit = digitValue(in.peek(), radix)) {
    in.skip();
    word = word * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(*digit);
    if (word > 0xFFFF) return 0;
    anyDigit = true;
  }
  if (!anyDigit) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
}

struct Mantissa {
  std::uint64_t digits = 0;  // every digit read, as one whole number
  int digitCount = 0;
  int fractionDigits = 0;
};

void readDigitsInto(Reader& in, Mantissa& m, bool afterPoint) {
  while (auto digit = digitValue(in.peek(), 10)) {
    in.skip();
    ++m.digitCount;
    if (afterPoint) ++m.fractionDigits;
    // Past the limit the result is 0 anyway; stop accumulating before the word overflows.
    if (m.digitCount <= kMaxDecimalDigits) m.digits = m.digits * 10 + static_cast<std::uint64_t>(*digit);
  }
}

// The exponent after its letter: none when it has no digit or passes the limit while it is read.
std::optional<int> readExponent(Reader& in) {
  bool negative = false;
  if (in.take('-')) negative = true;
  else in.take('+');
  int exponent = 0;
  bool anyDigit = false;
  while (auto digit = digitValue(in.peek(), 10)) {
    in.skip();
    exponent = exponent * 10 + *digit;
    if (exponent > kMaxExponentWhileRead) return std::nullopt;
    anyDigit = true;
  }
  if (!anyDigit) return std::nullopt;
  return negative ? -exponent : exponent;
}

long double scaleByPowerOfTen(long double value, int power) {
  // Dividing by an exact power of ten rounds once where multiplying by its inexact inverse would not.
  if (power >= 0) return value * std::pow(10.0L, static_cast<long double>(power));
  return value / std::pow(10.0L, static_cast<long double>(-power));
}

long double readDecimalNumber(Reader& in) {
  bool negative = false;
  if (in.take('-')) negative = true;
  else in.take('+');
  Mantissa m;
  readDigitsInto(in, m, false);
  if (in.take('.')) readDigitsInto(in, m, true);
  if (m.digitCount == 0 || m.digitCount > kMaxDecimalDigits) return 0;
  int exponent = 0;
  if (in.takeEither('E', 'e') || in.takeEither('D', 'd')) {
    std::optional<int> read = readExponent(in);
    if (!read) return 0;
    exponent = *read;
  }
  int power = exponent - m.fractionDigits;
  if (power < -kMaxPowerOfTen || power > kMaxPowerOfTen) return 0;
  long double value = scaleByPowerOfTen(static_cast<long double>(m.digits), power);
  return negative ? -value : value;
}

void skipLeadingSpace(Reader& in) {
  while (in.peek() == ' ' || in.peek() == '\t' || in.peek() == '\n') in.skip();
}

float toSingle(long double value) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) >= kFloatOverflowsAt) return std::signbit(value) ? -kInfinity : kInfinity;
  return static_cast<float>(value);
}

}  // namespace

float numericValue(std::string_view text) {
  Reader in(text);
  skipLeadingSpace(in);
  if (in.take('&')) return toSingle(readRadixNumber(in));
  return toSingle(readDecimalNumber(in));
}
