#include "screen/terminal/printable.h"

#include <cstdint>
#include <cstdio>

#include "screen/cp437.h"

namespace {

// The length of the well-formed UTF-8 character at the start of `text`, or 0; the C1 controls
// (U+0080 to U+009F) count as no character, since a terminal acts on them.
std::size_t utf8Length(std::string_view text) {
  const auto decoded = utf8Decode(text);
  if (!decoded || (decoded->codePoint >= 0x80 && decoded->codePoint <= 0x9F)) return 0;
  return decoded->length;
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
