// The grammar of the hint book's item list, written once: the items that mark the parts of the book and
// the limits the screens put on the items. The list is described in book/README.md; the book compiler
// (tools/book_compiler) refuses any source that breaks these rules, the catalogue and the problem
// browser read the book by them, and the title screen relies on the title's limit.
//
// An item is a marker only when it equals one exactly, same length and same characters: " *" is text.
// Header-only, with nothing of the program behind it, so that the book compiler can use it too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Ends a problem's question, where the browser stops showing question text; the catalogue counts one
// problem for each.
inline constexpr std::string_view kQuestionEnd = "*";
// Ends a problem's hint text; the seek counts them to find a problem.
inline constexpr std::string_view kHintEnd = "/";
// Stands between two steps of a problem's hint, where the browser stops showing one step. Only a book
// that gives a problem several hints holds it; the seeks and the catalogue read past it like text.
inline constexpr std::string_view kStepBreak = "+";
// The last item of the book, where the catalogue's scan stops.
inline constexpr std::string_view kEndItem = "$$$";
// The first character of a category's header item, followed directly by the category's name.
inline constexpr char kHeaderMark = '-';

// An item is printed from column 1 and followed by a line end; up to 79 characters they stay on one row
// of the 80-column screen, where one of 80 would fill the row and its line end leave a blank one below.
inline constexpr std::size_t kItemWidth = 79;
// The title screen centres "Quorvel Service for " and the title on one line of at most 78 characters
// (the most that centring can place), which leaves the title 58.
inline constexpr std::size_t kTitleWidth = 58;
// The category table has room for 50 categories.
inline constexpr int kMaxCategories = 50;

constexpr bool isHeaderItem(std::string_view item) { return !item.empty() && item.front() == kHeaderMark; }

// The header item of the category named `name`.
inline std::string headerItem(std::string_view name) { return kHeaderMark + std::string(name); }

// The name a header item gives its category: the item without its mark.
constexpr std::string_view categoryNameOf(std::string_view header) { return header.substr(1); }

constexpr bool isMarkerItem(std::string_view item) {
  return item == kQuestionEnd || item == kHintEnd || item == kStepBreak || item == kEndItem;
}
