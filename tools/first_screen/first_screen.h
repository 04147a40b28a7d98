// The screen the web page draws before its WebAssembly is running: the screen the viewer presents first
// and its cursor, found by running the viewer on the in-memory platform until it first waits for a
// key, with the palette and glyph table every screen is drawn with. The page draws it at once and the
// program, once compiled, starts from the same screen, so that the title is in the page's first frame.
// The first screen tool writes it for the shipped page, hintview --write-page for the book it writes.
//
// As JSON: {"cells": "base64 of the 4,000 bytes of screen memory", "cursorRow": r, "cursorColumn": c,
//           "cursorVisible": b, "palette": ["#rrggbb" x16], "glyphs": [code point x256]}
// The cells are in base64, which the page reads faster than a list of 4,000 numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "screen/memory_platform.h"
#include "viewer/viewer_state.h"

struct FirstScreen {
  std::string json;   // empty when the viewer did not come to a first screen
  std::string fault;  // then why, as a sentence
};

// The viewer run on `book` with the files `platform` holds (the book's pictures, by the names it gives).
FirstScreen firstScreen(MemoryPlatform& platform, const ViewerBook& book);

// `bytes` in base64, as the page reads its data.
std::string base64Text(std::span<const std::uint8_t> bytes);
