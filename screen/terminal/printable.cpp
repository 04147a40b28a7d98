/*
 * Walks the text once and either copies, doubles or escapes what stands at each position. A byte
 * that begins no acceptable UTF-8 character is escaped alone and the walk goes on at the next
 * byte, so a broken sequence does not swallow the text after it.
 */
#include "screen/terminal/printable.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 character at the start of `text` (not an overlong form, a
// surrogate or beyond U+10FFFF), or 0.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  // 0xC0 and 0xC1 could begin only overlong forms, so they keep length 0, as stray continuation
  // bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  const std::uint8_t second = byte(1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
  if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
  if (lead == 0xC2 && second <= 0x9F) return 0;  // U+0080 to U+009F, the C1 controls
  return length;
}

void appendEscaped(std::string& out, std::uint8_t byte) {
  // Four characters and the closing zero: 0x1B becomes "\x1B".
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // Doubled, so that a backslash in the text cannot be mistaken for an escape written here.
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = byte >= 0x80 ? utf8Length(text.substr(i)) : 0; length != 0) {
      out += text.substr(i, length);
      i += length;
    } else {
      appendEscaped(out, byte);
      ++i;
    }
  }
  return out;
}
