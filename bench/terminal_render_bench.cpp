// The cell-to-terminal update with an xterm's strings, written out so that the figures do not depend
// on the machine's terminfo: a whole screen drawn afresh, one line changed, one line scrolled in, one
// character typed at a prompt; and a cursor address expanded as the renderer does it and through the
// terminfo library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>

#include "screen/platform.h"
#include "screen/terminal/terminal_renderer.h"
#include "support/xterm_capabilities.h"

namespace {

constexpr std::string_view kText =
    "Garrow is not greedy; he is frantic. Ask him about the raid and listen to what he keeps coming back "
    "to. His apprentice Wren went missing in the fire, and he can think of nothing else. \xB0\xB1\xB2\xDB";

// Row `row` of a browser-like screen: words in light green, a yellow letter at the start.
void fillRow(ScreenMemory& memory, int row, std::size_t seed) {
  for (int column = 0; column < kScreenColumns; ++column) {
    const std::size_t at = cellOffset(row, column);
    memory[at] = static_cast<std::uint8_t>(kText[(seed + static_cast<std::size_t>(column)) % kText.size()]);
    memory[at + 1] = column == 0 ? 0x0E : 0x0A;
  }
}

ScreenMemory textScreen(std::size_t seed) {
  ScreenMemory memory{};
  for (int row = 0; row < kScreenRows; ++row) fillRow(memory, row, seed + static_cast<std::size_t>(row) * 7);
  return memory;
}

void countBytes(benchmark::State& state, std::size_t bytes) {
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// One timed update: its bytes are added to `bytes` and kept from being optimised away.
void renderCounted(TerminalRenderer& renderer, const ScreenUpdate& update, std::size_t& bytes) {
  const std::string out = renderer.render(update);
  bytes += out.size();
  benchmark::DoNotOptimize(out.data());
}

void BM_RenderFullRedraw(benchmark::State& state) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  const ScreenMemory memory = textScreen(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    renderer.invalidate();
    renderCounted(renderer, {memory, 25, 1, false, 0}, bytes);
  }
  countBytes(state, bytes);
}
BENCHMARK(BM_RenderFullRedraw);

// Updates that swap between two screens, as a key's answer and the one before it; the cursor shows at
// `row`, `column`, and `columnStep` further on with the second screen.
void renderAlternating(benchmark::State& state, const std::array<ScreenMemory, 2>& screens, int row, int column,
                       int columnStep) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  renderer.render({screens[0], row, column, true, 0});
  std::size_t bytes = 0;
  std::size_t turn = 0;
  for (auto _ : state) {
    ++turn;
    const int second = static_cast<int>(turn % 2);
    renderCounted(renderer, {screens[turn % 2], row, column + second * columnStep, true, 0}, bytes);
  }
  countBytes(state, bytes);
}

void BM_RenderOneLineChanged(benchmark::State& state) {
  std::array<ScreenMemory, 2> screens = {textScreen(0), textScreen(0)};
  fillRow(screens[1], 12, 3);
  renderAlternating(state, screens, 13, 1, 0);
}
BENCHMARK(BM_RenderOneLineChanged);

// Rows 1 to 24 move up by one and a new line comes in at row 24, as output at the bottom does; the
// move of the cells in memory is part of each iteration.
void BM_RenderScrollOneLine(benchmark::State& state) {
  TerminalRenderer renderer(xtermCapabilities(), true);
  ScreenMemory memory = textScreen(0);
  renderer.render({memory, 24, 1, true, 0});
  std::size_t bytes = 0;
  std::size_t line = 0;
  for (auto _ : state) {
    std::copy(memory.begin() + kScreenRowBytes, memory.begin() + kScrollWindowRows * kScreenRowBytes, memory.begin());
    fillRow(memory, kScrollWindowRows - 1, ++line * 11);
    renderCounted(renderer, {memory, 24, 1, true, 1}, bytes);
  }
  countBytes(state, bytes);
}
BENCHMARK(BM_RenderScrollOneLine);

// A key typed at a prompt: one cell changes and the cursor moves on by one, as most keys do.
void BM_RenderOneCharacterTyped(benchmark::State& state) {
  std::array<ScreenMemory, 2> screens = {textScreen(0), textScreen(0)};
  constexpr std::size_t kTyped = cellOffset(20, 30);
  screens[0][kTyped] = ' ';
  screens[1][kTyped] = '3';
  renderAlternating(state, screens, 21, 31, 1);
}
BENCHMARK(BM_RenderOneCharacterTyped);

// Every cell's address in turn, as the renderer expands it (the capability made ready once).
void BM_CursorAddressPrepared(benchmark::State& state) {
  const PreparedCapability address(xtermCapabilities().cursorAddress);
  std::string out;
  int cell = 0;
  for (auto _ : state) {
    out.clear();
    address.appendTo(out, cell / kScreenColumns, cell % kScreenColumns);
    cell = (cell + 1) % kScreenCells;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CursorAddressPrepared);

// The same through the terminfo library, each expansion from the string.
void BM_CursorAddressThroughLibrary(benchmark::State& state) {
  const std::string address = xtermCapabilities().cursorAddress;
  int cell = 0;
  for (auto _ : state) {
    const std::string out = expandCapability(address, cell / kScreenColumns, cell % kScreenColumns);
    cell = (cell + 1) % kScreenCells;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CursorAddressThroughLibrary);

}  // namespace
