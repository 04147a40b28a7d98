/*
 * Runs the viewer until the platform throws ScriptExhausted, which is the successful way out here,
 * then writes the platform's last presented screen as one line of JSON. A run that returns
 * normally, or that waits before presenting anything, gives a fault and empty JSON instead. The
 * JSON is put together without escaping, since its strings hold only base64 characters and hex
 * colours.
 */
#include "tools/first_screen.h"

#include <cstdio>
#include <sstream>

#include "screen/cp437.h"
#include "screen/pc_palette.h"
#include "screen/run_program.h"
#include "viewer/program.h"

namespace {

std::string json(const MemoryPlatform& platform) {
  std::ostringstream out;
  out << "{\"cells\": \"" << base64Text(platform.lastPresented()) << "\", \"cursorRow\": " << platform.lastCursorRow()
      << ", \"cursorColumn\": " << platform.lastCursorColumn()
      << ", \"cursorVisible\": " << (platform.lastCursorVisible() ? "true" : "false") << ", \"palette\": [";
  for (std::size_t i = 0; i < kPcPalette.size(); ++i) {
    // Seven characters of "#rrggbb" and the terminating null.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", kPcPalette[i].red, kPcPalette[i].green,
                  kPcPalette[i].blue);
    out << (i ? ",\"" : "\"") << colour << '"';
  }
  out << "], \"glyphs\": [";
  for (int byte = 0; byte < 256; ++byte) {
    out << (byte ? "," : "") << static_cast<unsigned long>(cp437Glyph(static_cast<std::uint8_t>(byte)));
  }
  out << "]}\n";
  return out.str();
}

}  // namespace

std::string base64Text(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Each started group of three bytes takes four characters: 4,000 bytes give 1,334 groups, 5,336
  // characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Missing bytes count as zero bits: the single byte 41h gives 410000h, digits 16 and 16, so
    // "QQ==".
    const unsigned group = (unsigned{bytes[i]} << 16) | (left > 1 ? unsigned{bytes[i + 1]} << 8 : 0u) |
                           (left > 2 ? unsigned{bytes[i + 2]} : 0u);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

FirstScreen firstScreen(MemoryPlatform& platform, const ViewerBook& book) {
  try {
    runProgram(platform, viewerProgram(book));
    return {{}, "the viewer ended before it waited for a key"};
  } catch (const ScriptExhausted&) {
    // The viewer waits for its first key: the screen it waits on is the first screen.
  }
  // Must come before json(), which reads the last presented screen.
  if (platform.presents() == 0) return {{}, "the viewer waited for a key before it showed a screen"};
  return {json(platform), {}};
}
