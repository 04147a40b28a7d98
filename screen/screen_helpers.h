// Three small routines on top of the text screen: a centred text, an option label with its command
// letter highlighted, and the wait for one key. None keeps state between calls.
#pragma once

#include <cstddef>
#include <string_view>

// The longest text centerText places: one of 79 would start in column 0.
inline constexpr std::size_t kLongestCentredText = 78;

// Moves the cursor to column (80 - length) / 2 of `row` and prints `text` there, without a line end.
// Texts longer than kLongestCentredText cannot be placed: failure 5.
void centerText(int row, std::string_view text);

// Prints `label` with its first character in colour 14 and the rest in colour 10, which stays in effect.
// An empty label is failure 5.
void printOption(std::string_view label);

// Returns once one key has been taken from the keyboard; the key is discarded. Blocks while it waits.
void waitKey();
