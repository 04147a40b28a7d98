// A generated book source of about 10 MB for the benchmarks: 50 chapters of 340 problems, questions
// and hints of a few lines each with a sprinkling of code page 437's letters. The same every time.
#pragma once

#include <string>

// Its title; it names no pictures.
inline constexpr const char* kGeneratedBookTitle = "A Generated Book of Ten Megabytes";

std::string generatedBook();
