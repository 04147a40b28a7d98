#include "screen/pc_keys.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace {

// The scan codes of F1 to F12; F11 and F12 came later to the PC and lie apart.
constexpr std::array<std::uint8_t, 12> kFunctionScans = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                         0x41, 0x42, 0x43, 0x44, 0x85, 0x86};

char lowerCase(char character) { return static_cast<char>(std::tolower(static_cast<unsigned char>(character))); }

}  // namespace

Key functionKey(int number) { return extendedKey(kFunctionScans.at(static_cast<std::size_t>(number - 1))); }

std::optional<Key> altKey(char character) {
  // The letters by their rows on the keyboard; each row's scan codes run on from its first.
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kRows = {{
      {"qwertyuiop", 0x10},
      {"asdfghjkl", 0x1E},
      {"zxcvbnm", 0x2C},
      {"1234567890", 0x78},
  }};
  const char lower = lowerCase(character);
  for (const auto& [keys, first] : kRows) {
    const auto at = keys.find(lower);
    if (lower != '\0' && at != std::string_view::npos) {
      return extendedKey(static_cast<std::uint8_t>(first + at));
    }
  }
  return std::nullopt;
}

std::optional<Key> ctrlKey(char letter) {
  const char lower = lowerCase(letter);
  if (lower < 'a' || lower > 'z') return std::nullopt;
  return characterKey(static_cast<std::uint8_t>(lower - 'a' + 1));
}
