// The web page behind the emulated text screen: the cells handed to the page, which draws them on a
// canvas of its own in the PC palette (pc_palette.h) with the screen's glyphs (cp437.h), both given to
// the page at its build with its first screen (tools/first_screen); keys from the browser's keyboard
// (browser_keys.h), the break key, the bell, and the program's end.
// Built with emscripten only; the page's script (web/page/) is its other half.
//
// The program's blocking wait for a key is an awaited promise (Asyncify): while it waits, the page
// runs no timer, no polling and no animation loop. The page's keydown handler hands each keystroke
// to hintview_key, which queues the key or notes the break and resolves the promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "screen/run_program.h"

// A file of the page's own, which the platform reads by name as it would from a disk ("name" or
// "/name"): the page has no disk, and its files are all it has.
struct WebFile {
  const char* name;
  const std::uint8_t* bytes;
  std::size_t size;
};

// Hands `program` to the page and returns at once: the page runs it as soon as it is loaded, and
// afresh each time the player starts it again after its end. While a run lasts, the last screen
// presented stays in view; when it ends, the page offers to start again.
// `files` are the program's only files; `owner` keeps them (and whatever the program uses) alive for
// as long as they are served or a run of the program lasts.
//
// Served again (a book opened in the page), the new program and files take over at the next run's
// start, and a run in progress ends at its next wait without an end of its own: hintview_run returns
// 1, and the page starts the new program at once.
void serveOnWeb(Program program, std::span<const WebFile> files, std::shared_ptr<const void> owner = nullptr);
