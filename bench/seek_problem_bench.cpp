// seekProblem, which finds the problem the browser shows: every problem of every category of the
// shipped book, in turn, and the last problem of the last category of the shipped book and of a
// generated book of about 10 MB.
#include <benchmark/benchmark.h>

#include <span>
#include <string>

#include "bench/generated_book.h"
#include "book/book_source.h"
#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"

namespace {

// The catalogue as start-up leaves it.
int scanBook() {
  rewindBook();
  readItem();  // the title
  int categoryCount = 0;
  std::string lineItem;
  scanCatalogue(categoryCount, lineItem);
  return categoryCount;
}

// A run's records of a book, its catalogue scanned as start-up scans it.
struct BookRun {
  explicit BookRun(std::span<const HintItem> items) : book{items} {}
  MemoryPlatform platform;
  const RunRecord<TextScreen> screen{platform};  // the failure report, were the book damaged, needs a screen
  const RunRecord<HintBook> book;
  const RunRecord<CategoryTable> table;
  const int categories = scanBook();
};

void BM_SeekEveryProblem(benchmark::State& state) {
  const BookRun run(shippedBook());
  const int categories = run.categories;
  std::string lineItem;
  std::int64_t seeks = 0;
  for (auto _ : state) {
    for (int category = 1; category <= categories; ++category) {
      for (int problem = 1; problem <= categoryTable().problemCount[static_cast<std::size_t>(category)]; ++problem) {
        seekProblem(static_cast<float>(category), problem, lineItem);
        benchmark::DoNotOptimize(lineItem);
        ++seeks;
      }
    }
  }
  state.SetItemsProcessed(seeks);
  state.counters["seeks_per_pass"] = static_cast<double>(seeks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SeekEveryProblem);

// The last problem of the last category: the longest single seek.
void seekLastProblem(benchmark::State& state, std::span<const HintItem> items) {
  const BookRun run(items);
  const int categories = run.categories;
  const int problems = categoryTable().problemCount[static_cast<std::size_t>(categories)];
  std::string lineItem;
  for (auto _ : state) {
    seekProblem(static_cast<float>(categories), problems, lineItem);
    benchmark::DoNotOptimize(lineItem);
  }
}

void BM_SeekLastProblem(benchmark::State& state) { seekLastProblem(state, shippedBook()); }
BENCHMARK(BM_SeekLastProblem);

void BM_SeekLastProblemOfGeneratedBook(benchmark::State& state) {
  const book_source::Reading reading = book_source::readBookSource(generatedBook());
  if (!reading.ok()) {
    state.SkipWithError("the generated book has faults");
    return;
  }
  const book_source::BookItems items(reading.book);
  state.counters["items"] = static_cast<double>(items.view().size());
  seekLastProblem(state, items.view());
}
BENCHMARK(BM_SeekLastProblemOfGeneratedBook)->Unit(benchmark::kMicrosecond);

}  // namespace
