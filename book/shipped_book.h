// The hint book shipped with the viewer, made at build time from book/hints.txt by the book compiler
// (tools/book_compiler). The compiler has already refused any source that breaks the grammar or the
// limits, so this list keeps them all.
#pragma once

#include <span>
#include <string_view>

#include "book/hint_book.h"

std::span<const HintItem> shippedBook();
// The pictures its source names, shown at start-up in order; the built-in book has no folder of its
// own, so they are looked for in the current folder.
std::span<const std::string_view> shippedPictures();
