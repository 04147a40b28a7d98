// Character output on the in-memory screen: lines of book text printed one after another, so that
// after the first screenful every line scrolls the window, as the menu and the browser do.
#include <benchmark/benchmark.h>

#include <string>

#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"

namespace {

constexpr std::string_view kLine =
    "The door is barred from outside, so forget it. Old crypts were built to let";

void BM_PrintTextAndEndLine(benchmark::State& state) {
  MemoryPlatform platform;
  const RunRecord<TextScreen> screen(platform);
  setColour(10);
  for (auto _ : state) {
    printText(kLine);
    endLine();
  }
  benchmark::DoNotOptimize(textScreen().memory);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLine.size() + 1));
}
BENCHMARK(BM_PrintTextAndEndLine);

// A line made of the pieces the menu prints, each piece its own output call in its own colour.
void BM_PrintMenuRow(benchmark::State& state) {
  MemoryPlatform platform;
  const RunRecord<TextScreen> screen(platform);
  for (auto _ : state) {
    setColour(15);
    printNumberField(3);
    setColour(10);
    printText("... ");
    setColour(14);
    printText("Chapter Three");
    endLine();
  }
  benchmark::DoNotOptimize(textScreen().memory);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintMenuRow);

}  // namespace
