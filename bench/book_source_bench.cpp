// The book's reader on a generated book of about 10 MB: 50 chapters of some 340 problems, questions
// and hints of a few lines each with a sprinkling of code page 437's letters, read, checked and laid
// out, then turned into the item list the viewer reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/book_source.h"

namespace {

constexpr int kChapters = 50;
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
    const std::string word = kWords[(seed >> 16) % std::size(kWords)];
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

std::string generatedBook() {
  unsigned seed = 2027;
  std::string book = "title: A Generated Book of Ten Megabytes\n";
  for (int chapter = 1; chapter <= kChapters; ++chapter) {
    book += "chapter: Chapter " + std::to_string(chapter) + "\n";
    for (int problem = 0; problem < kProblemsPerChapter; ++problem) {
      book += "question: " + paragraph(seed, 25);
      book += "hint: " + paragraph(seed, 80);
    }
  }
  return book + "end\n";
}

void BM_ReadGeneratedBook(benchmark::State& state) {
  const std::string source = generatedBook();
  std::size_t items = 0;
  for (auto _ : state) {
    const book_source::Reading reading = book_source::readBookSource(source);
    if (!reading.ok()) {
      state.SkipWithError(("the generated book has faults: " + reading.faults.front().message).c_str());
      return;
    }
    const book_source::BookItems laidOut(reading.book);
    items = laidOut.view().size();
    benchmark::DoNotOptimize(laidOut.view().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(source.size()) * state.iterations());
  state.counters["source_MB"] = static_cast<double>(source.size()) / 1e6;
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ReadGeneratedBook)->Unit(benchmark::kMillisecond);

}  // namespace
