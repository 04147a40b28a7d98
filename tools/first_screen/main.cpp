// Writes, as JSON, what the web page draws before its WebAssembly is running: the screen the viewer
// presents first and its cursor, found by running the viewer on the in-memory platform with the
// page's pictures until it first waits for a key, and the palette and glyph table every screen is
// drawn with. The page draws this screen at once and the program, once compiled, starts from the same
// screen, so that the title is in the page's first frame.
//
//   first_screen PICTURES_DIR OUTPUT.json
//
// Written: {"cells": "base64 of the 4,000 bytes of screen memory", "cursorRow": r, "cursorColumn": c,
//           "cursorVisible": b, "palette": ["#rrggbb" x16], "glyphs": [code point x256]}
// The cells are in base64, which the page reads faster than a list of 4,000 numbers.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "screen/cp437.h"
#include "screen/memory_platform.h"
#include "screen/pc_palette.h"
#include "screen/run_program.h"
#include "tools/tool_files.h"
#include "viewer/program.h"

namespace {

std::string base64(const ScreenMemory& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned group = (unsigned{bytes[i]} << 16) | (left > 1 ? unsigned{bytes[i + 1]} << 8 : 0u) |
                           (left > 2 ? unsigned{bytes[i + 2]} : 0u);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::string json(const MemoryPlatform& platform) {
  std::ostringstream out;
  out << "{\"cells\": \"" << base64(platform.lastPresented()) << "\", \"cursorRow\": " << platform.lastCursorRow()
      << ", \"cursorColumn\": " << platform.lastCursorColumn()
      << ", \"cursorVisible\": " << (platform.lastCursorVisible() ? "true" : "false") << ", \"palette\": [";
  for (std::size_t i = 0; i < kPcPalette.size(); ++i) {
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

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: first_screen PICTURES_DIR OUTPUT.json\n";
    return 2;
  }
  MemoryPlatform platform;
  try {
    platform.holdFolder(argv[1]);
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << "first_screen: the pictures' folder could not be read: " << error.what() << "\n";
    return 1;
  }
  try {
    runProgram(platform, viewerProgram());
    std::cerr << "first_screen: the viewer ended before it waited for a key.\n";
    return 1;
  } catch (const ScriptExhausted&) {
    // The viewer waits for its first key: the screen it waits on is the first screen.
  }
  if (platform.presents() == 0) {
    std::cerr << "first_screen: the viewer waited for a key before it showed a screen.\n";
    return 1;
  }
  if (!tool_files::writeWholeFile(argv[2], json(platform))) {
    std::cerr << "first_screen: " << argv[2] << " could not be written.\n";
    return 1;
  }
  return 0;
}
