/*
 * Builds the book's text from a fixed seed. Each paragraph advances that seed by reference, so the
 * order of the calls decides the words and every run gives the same bytes.
 */
#include "bench/generated_book.h"

#include <iterator>

namespace {

constexpr int kChapters = 50;
// 50 × 340 problems of 25 + 80 words make 1,785,000 words, at nearly six bytes each with the
// space.
constexpr int kProblemsPerChapter = 340;

// A paragraph of `words` words in source lines of about 70 characters.
std::string paragraph(unsigned& seed, int words) {
  static constexpr const char* kWords[] = {"the",   "ferry", "café",  "lantern", "Müller", "tide",  "señora",
                                           "bell",  "½",     "crown", "£5",      "cave",   "under", "rope",
                                           "north", "gull",  "ledge", "keeper",  "salt",   "marsh"};
  std::string text;
  std::size_t lineLength = 0;
  for (int i = 0; i < words; ++i) {
    seed = seed * 1103515245 + 12345;
    // The low bits of such a generator repeat soon, so higher ones pick the word.
    const std::string word = kWords[(seed >> 16) % std::size(kWords)];
    // Counted in bytes, so "café" adds 5; a line breaks only once past 70.
    if (lineLength > 70) {
      text += "\n  ";
      lineLength = 2;
    } else if (i > 0) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
  }
  return text + "?\n";
}

}  // namespace

std::string generatedBook() {
  unsigned seed = 2027;
  std::string book = std::string("title: ") + kGeneratedBookTitle + "\n";
  for (int chapter = 1; chapter <= kChapters; ++chapter) {
    book += "chapter: Chapter " + std::to_string(chapter) + "\n";
    for (int problem = 0; problem < kProblemsPerChapter; ++problem) {
      book += "question: " + paragraph(seed, 25);
      book += "hint: " + paragraph(seed, 80);
    }
  }
  return book + "end\n";
}
