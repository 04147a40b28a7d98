// Ten thousand scripted commands through the real viewer in a pseudo-terminal: menu choices, N, P, H, C,
// refused lines, edits and long pasted lines. The viewer must answer every one and end on the exit
// screen with its resident memory flat once every kind of command has run many times. How fast it
// answers is the benchmark's business (tools/run-bench), not this test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "viewer_in_pty.h"

namespace {

constexpr int kCommands = 10'000;
constexpr int kWarmUp = 1'000;
constexpr int kBlock = 1'000;
// What resident memory may gain after the warm-up. The one thing that the machine's speed can change
// is how many typed bytes one read takes, and the terminal holds at most 4 KiB of them, so a slow run
// may raise the high-water mark by a page or two once. A leak of one allocation per command (32 bytes
// at the least) over the 9,000 commands after the warm-up is 288 KiB.
constexpr long kGrowthKib = 64;

// AddressSanitizer keeps freed memory out of use for a while, so resident memory grows with every
// allocation: there, its leak check at the end (a non-zero exit status) stands in for the bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsSanitized = true;
#else
constexpr bool kMemoryIsSanitized = false;
#endif
#else
constexpr bool kMemoryIsSanitized = false;
#endif

struct Command {
  std::string keys;
  bool leavesForMenu;  // the browser goes back to the category menu
};

// A command at the browser's prompt, picked by `roll`; about one in eight goes back to the menu.
Command browserCommand(std::mt19937& roll) {
  switch (roll() % 16) {
    case 0: return {"c\r", true};
    case 1: return {"C\r", true};
    case 2: case 3: case 4: return {"N\r", false};
    case 5: case 6: return {"p\r", false};
    case 7: case 8: return {"H\r", false};
    case 9: return {"\r", false};                                     // refused: empty
    case 10: return {"Q\r", false};                                   // refused: no such command
    case 11: return {" N\r", false};                                  // refused: a blank before it
    case 12: return {"xy\x7F\x7F" "n\r", false};                      // edited down to N
    case 13: return {"abc\x1b", false};                               // Esc empties the line ...
    case 14: return {"h\x1b[D\x1b[Dh\r", false};                      // Left arrow edits too
    default: return {std::string(3000, 'n') + "\r", false};           // a pasted line, cut at 255
  }
}

// A line at the menu: mostly a category, sometimes one that names none (the menu comes back).
Command menuCommand(std::mt19937& roll) {
  switch (roll() % 8) {
    case 0: return {"0\r", true};
    case 1: return {"42\r", true};
    case 2: return {"abc\r", true};
    default: return {std::to_string(1 + roll() % 9) + "\r", false};
  }
}

TEST(Soak, TenThousandCommandsWithFlatMemory) {
  PictureFolder folder;
  PtyTerminal terminal(viewerIn(folder));
  goToMenu(terminal);
  std::mt19937 roll(20240601);
  bool atMenu = true;
  std::vector<long> memoryPerBlock;
  long memoryAfterWarmUp = 0, memoryHighest = 0;
  std::vector<std::string> history;
  for (int i = 1; i <= kCommands; ++i) {
    const Command command = atMenu ? menuCommand(roll) : browserCommand(roll);
    // A lone Esc at the end is the Esc key once the terminal's short wait for more has run out.
    const bool emptiesTheLine = command.keys.back() == '\x1b';
    const std::size_t before = terminal.bytesReceived();
    history.push_back(command.keys.substr(0, 12));
    terminal.send(command.keys);
    if (emptiesTheLine) {
      // The line is emptied, not ended: the prompt stands as it was, nothing typed after it.
      ASSERT_TRUE(waitForPrompt(terminal, atMenu ? kMenuPrompt : kBrowserPrompt, before))
          << "command " << i << ", cursor " << terminal.cursor().first << "," << terminal.cursor().second
          << "\n"
          << terminal.screenText();
      continue;
    }
    if (!atMenu && command.leavesForMenu) atMenu = true;
    else if (atMenu && !command.leavesForMenu) atMenu = false;
    ASSERT_TRUE(waitForPrompt(terminal, atMenu ? kMenuPrompt : kBrowserPrompt, before))
        << "command " << i << ": " << command.keys.substr(0, 20) << "\n" << terminal.screenText()
        << ::testing::PrintToString(std::vector<std::string>(history.end() - 6, history.end()));
    const long memory = residentKib(terminal.pid());
    if (i == kWarmUp) memoryAfterWarmUp = memory;
    if (i > kWarmUp) memoryHighest = std::max(memoryHighest, memory);
    if (i % kBlock == 0) memoryPerBlock.push_back(memory);
  }
  terminal.send(atMenu ? "x\r" : "X\r");
  const std::optional<int> status = terminal.waitForExit();
  EXPECT_TRUE(exitedWith(status, 0));
  EXPECT_NE(terminal.screenText().find("One good hint in time"), std::string::npos) << terminal.screenText();
  expectModesRestored(terminal);

  std::printf("soak: %d commands; resident memory in KiB after each %d:", kCommands, kBlock);
  for (const long memory : memoryPerBlock) std::printf(" %ld", memory);
  std::printf("\n");
  if (!kMemoryIsSanitized) {
    EXPECT_LE(memoryHighest - memoryAfterWarmUp, kGrowthKib)
        << "resident memory grew after " << kWarmUp << " commands, to " << memoryHighest << " KiB";
  }
}

}  // namespace
