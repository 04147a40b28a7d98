// numericValue on arbitrary lines, against a second reading of the same rules that shares nothing with
// the first: the number's text is cut out first and judged as a whole, and a decimal value is worked
// out exactly with big integers and rounded twice by hand, to the 64-bit significand of extended
// precision and then to single precision. The two must agree to the bit (zeros of either sign aside).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/numeric_value.h"

namespace {

// --- Unsigned big integers, little-endian 32-bit limbs, as few operations as the rounding needs ---

class Big {
 public:
  Big() = default;
  explicit Big(std::uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  bool isZero() const { return limbs_.empty(); }
  int bitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(limbs_.size() - 1) * 32 + (32 - __builtin_clz(limbs_.back()));
  }
  bool bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
  }

  Big& timesSmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }

  Big shiftedLeft(int bits) const {
    if (isZero() || bits == 0) return *this;
    Big out;
    out.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
    const int within = bits % 32;
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      out.limbs_.push_back(within == 0 ? limb : (limb << within) | carry);
      carry = within == 0 ? 0 : limb >> (32 - within);
    }
    if (carry != 0) out.limbs_.push_back(carry);
    return out;
  }

  friend int compare(const Big& a, const Big& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // *this -= other, where other <= *this.
  void subtract(const Big& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::int64_t subtrahend = i < other.limbs_.size() ? other.limbs_[i] : 0;
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow - subtrahend;
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
  }

  // Long division one bit at a time: slow and plain, which is the point.
  friend void divide(const Big& numerator, const Big& denominator, Big& quotient, Big& remainder) {
    quotient = Big();
    remainder = Big();
    for (int i = numerator.bitLength() - 1; i >= 0; --i) {
      remainder = remainder.shiftedLeft(1);
      if (numerator.bit(i)) remainder.setLowBit();
      quotient = quotient.shiftedLeft(1);
      if (compare(remainder, denominator) >= 0) {
        remainder.subtract(denominator);
        quotient.setLowBit();
      }
    }
  }

  std::uint64_t low64() const {
    std::uint64_t value = 0;
    for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;) value = (value << 32) | limbs_[i];
    return value;
  }

 private:
  void setLowBit() {
    if (limbs_.empty()) limbs_.push_back(0);
    limbs_[0] |= 1;
  }
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// A positive number significand * 2^exponent.
struct Binary {
  std::uint64_t significand;
  int exponent;
};

// numerator / denominator (positive) rounded to nearest, ties to even, on a grid of `bits` significant
// bits that never gets finer than 2^lowestExponent (the subnormals of the format).
Binary roundExactly(const Big& numerator, const Big& denominator, int bits, int lowestExponent) {
  // floor(log2 of the quotient): the bit lengths' difference, or one less.
  int top = numerator.bitLength() - denominator.bitLength();
  const bool atLeast = top >= 0 ? compare(numerator, denominator.shiftedLeft(top)) >= 0
                                : compare(numerator.shiftedLeft(-top), denominator) >= 0;
  if (!atLeast) --top;
  const int step = std::max(top - bits + 1, lowestExponent);
  const Big scaledNumerator = step < 0 ? numerator.shiftedLeft(-step) : numerator;
  const Big scaledDenominator = step > 0 ? denominator.shiftedLeft(step) : denominator;
  Big quotient, remainder;
  divide(scaledNumerator, scaledDenominator, quotient, remainder);
  std::uint64_t q = quotient.low64();
  const int half = compare(remainder.shiftedLeft(1), scaledDenominator);
  if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;  // q < 2^bits <= 2^64 - 1 before this, for bits < 64
  if (bits == 64 && q == 0) return {std::uint64_t{1} << 63, step + 1};  // rounded up past 2^64
  return {q, step};
}

Big fromBinary(const Binary& value, Big& denominator) {
  const Big significand(value.significand);
  denominator = value.exponent < 0 ? Big(1).shiftedLeft(-value.exponent) : Big(1);
  return value.exponent > 0 ? significand.shiftedLeft(value.exponent) : significand;
}

// digits * 10^power, computed in extended precision and stored in single precision.
float exactDecimal(std::uint64_t digits, int power, bool negative) {
  if (digits == 0) return negative ? -0.0f : 0.0f;
  Big numerator(digits), denominator(1);
  for (int i = 0; i < std::abs(power); ++i) (power > 0 ? numerator : denominator).timesSmall(10);
  const Binary extended = roundExactly(numerator, denominator, 64, std::numeric_limits<int>::min() / 2);
  Big extendedDenominator;
  const Big extendedNumerator = fromBinary(extended, extendedDenominator);
  const Binary single = roundExactly(extendedNumerator, extendedDenominator, 24, -149);
  if (single.significand == 0) return negative ? -0.0f : 0.0f;
  // 2^128 and beyond is past the largest float: infinity.
  const bool overflows = single.exponent + (64 - __builtin_clzll(single.significand)) > 128;
  const float magnitude = overflows ? std::numeric_limits<float>::infinity()
                                    : std::ldexp(static_cast<float>(single.significand), single.exponent);
  return negative ? -magnitude : magnitude;
}

// --- The rules, read from the cut-out text ---

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view spanOf(std::string_view text, std::size_t from, bool (*accept)(char)) {
  std::size_t end = from;
  while (end < text.size() && accept(text[end])) ++end;
  return text.substr(from, end - from);
}

float radixReading(std::string_view rest) {
  static constexpr struct {
    char letter;
    int radix;
  } kLetters[] = {{'H', 16}, {'h', 16}, {'O', 8}, {'o', 8}, {'Q', 8}, {'q', 8}, {'B', 2}, {'b', 2}};
  int radix = 8;
  for (const auto& entry : kLetters) {
    if (!rest.empty() && rest[0] == entry.letter) {
      radix = entry.radix;
      rest.remove_prefix(1);
      break;
    }
  }
  static const std::string_view kDigits = "0123456789ABCDEF0123456789abcdef";
  std::size_t count = 0;
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (; count < rest.size(); ++count) {
    const std::size_t at = kDigits.find(rest[count]);
    if (at == std::string_view::npos || static_cast<int>(at % 16) >= radix) break;
    value = value * static_cast<unsigned>(radix) + at % 16;
    if (value > 0xFFFF) tooLarge = true;  // and it can only grow: leading zeros add nothing
    value &= 0xFFFFFF;
  }
  if (count == 0 || tooLarge) return 0.0f;
  return static_cast<float>(value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value));
}

float decimalReading(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::string_view whole = spanOf(text, at, isDecimalDigit);
  at += whole.size();
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    fraction = spanOf(text, at + 1, isDecimalDigit);
    at += 1 + fraction.size();
  }
  const std::size_t digitCount = whole.size() + fraction.size();
  if (digitCount == 0 || digitCount > 18) return 0.0f;
  long long exponent = 0;
  if (at < text.size() && std::strchr("EeDd", text[at]) != nullptr && text[at] != '\0') {
    ++at;
    bool exponentNegative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponentNegative = text[at++] == '-';
    std::string_view exponentDigits = spanOf(text, at, isDecimalDigit);
    if (exponentDigits.empty()) return 0.0f;
    while (exponentDigits.size() > 1 && exponentDigits[0] == '0') exponentDigits.remove_prefix(1);
    if (exponentDigits.size() > 3 || std::stoi(std::string(exponentDigits)) > 324) return 0.0f;
    exponent = std::stoi(std::string(exponentDigits)) * (exponentNegative ? -1 : 1);
  }
  const long long power = exponent - static_cast<long long>(fraction.size());
  if (power < -306 || power > 306) return 0.0f;
  const std::uint64_t digits = std::stoull(std::string(1, '0').append(whole).append(fraction));
  return exactDecimal(digits, static_cast<int>(power), negative);
}

float referenceValue(std::string_view text) {
  const std::size_t start = text.find_first_not_of(std::string_view(" \t\n", 3));
  if (start == std::string_view::npos) return 0.0f;
  text.remove_prefix(start);
  if (text[0] == '&') return radixReading(text.substr(1));
  return decimalReading(text);
}

bool sameValue(float a, float b) {
  if (a == 0.0f && b == 0.0f) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const float got = numericValue(line);
  const float expected = referenceValue(line);
  if (!sameValue(got, expected)) {
    std::fprintf(stderr, "numericValue(\"%.*s\") gave %.9g (%a), the rules give %.9g (%a)\n",
                 static_cast<int>(size), line.data(), static_cast<double>(got), static_cast<double>(got),
                 static_cast<double>(expected), static_cast<double>(expected));
    std::abort();
  }
  return 0;
}
