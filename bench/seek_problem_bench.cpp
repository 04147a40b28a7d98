// seekProblem, which reads the book from its start every time the browser shows a problem: every
// problem of every category of the shipped book, in turn.
#include <benchmark/benchmark.h>

#include <string>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"

namespace {

// The catalogue as start-up leaves it.
int scanShippedBook() {
  rewindBook();
  readItem();  // the title
  int categoryCount = 0;
  std::string lineItem;
  scanCatalogue(categoryCount, lineItem);
  return categoryCount;
}

// A run's records of the shipped book, its catalogue scanned as start-up scans it.
struct ShippedBookRun {
  MemoryPlatform platform;
  const RunRecord<TextScreen> screen{platform};  // the failure report, were the book damaged, needs a screen
  const RunRecord<HintBook> book{shippedBook()};
  const RunRecord<CategoryTable> table;
  const int categories = scanShippedBook();
};

void BM_SeekEveryProblem(benchmark::State& state) {
  ShippedBookRun run;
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
void BM_SeekLastProblem(benchmark::State& state) {
  ShippedBookRun run;
  const int categories = run.categories;
  const int problems = categoryTable().problemCount[static_cast<std::size_t>(categories)];
  std::string lineItem;
  for (auto _ : state) {
    seekProblem(static_cast<float>(categories), problems, lineItem);
    benchmark::DoNotOptimize(lineItem);
  }
}
BENCHMARK(BM_SeekLastProblem);

}  // namespace
