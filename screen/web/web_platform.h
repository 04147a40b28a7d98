// The web page behind the emulated text screen: the cells shown through the page's terminal library
// (xterm_feed.h), keys from the browser's keyboard (browser_keys.h), the break key, the bell, and the
// program's end. Built with emscripten only; the page's script (web/page.js) is its other half.
//
// The program's blocking wait for a key is an awaited promise (Asyncify): while it waits, the page
// runs no timer, no polling and no animation loop. The page's keydown handler hands each keystroke
// to hintview_key, which queues the key or notes the break and resolves the promise.
#pragma once

#include "screen/run_program.h"

// Hands `program` to the page and returns at once: the page runs it as soon as it is loaded, and
// afresh each time the player starts it again after its end. While a run lasts, the last screen
// presented stays in view; when it ends, the page offers to start again.
void serveOnWeb(Program program);
