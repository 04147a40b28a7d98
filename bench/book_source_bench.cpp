// The book's reader on the generated book of about 10 MB (generated_book.h), read, checked and laid
// out, then turned into the item list the viewer reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/generated_book.h"
#include "book/book_source.h"

namespace {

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
