// Ten thousand scripted commands through the real viewer in a pseudo-terminal: menu choices, N, P, H, C,
// refused lines, edits and long pasted lines. The viewer must end on the exit screen with its resident
// memory flat after the first hundred commands and no command slower at the end than at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "viewer_in_pty.h"

namespace {

constexpr int kCommands = 10'000;
constexpr int kBlock = 1'000;
constexpr long kPageKib = 4;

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

TEST(Soak, TenThousandCommandsWithFlatMemoryAndSteadyPace) {
  PictureFolder folder;
  PtyTerminal terminal(viewerIn(folder));
  goToMenu(terminal);
  std::mt19937 roll(20240601);
  bool atMenu = true;
  std::vector<double> secondsPerBlock;
  long memoryAfterWarmUp = 0, memoryAtEnd = 0, memoryHighest = 0;
  auto blockStart = std::chrono::steady_clock::now();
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
    if (i == 100) memoryAfterWarmUp = residentKib(terminal.pid());
    if (i > 100) memoryHighest = std::max(memoryHighest, residentKib(terminal.pid()));
    if (i % kBlock == 0) {
      const auto now = std::chrono::steady_clock::now();
      secondsPerBlock.push_back(std::chrono::duration<double>(now - blockStart).count());
      blockStart = now;
    }
  }
  memoryAtEnd = residentKib(terminal.pid());
  terminal.send(atMenu ? "x\r" : "X\r");
  const std::optional<int> status = terminal.waitForExit();
  EXPECT_TRUE(exitedWith(status, 0));
  EXPECT_NE(terminal.screenText().find("One good hint in time"), std::string::npos) << terminal.screenText();
  expectModesRestored(terminal);

  std::printf("soak: %d commands; resident memory %ld KiB after 100, %ld KiB at the end, %ld KiB at most\n",
              kCommands, memoryAfterWarmUp, memoryAtEnd, memoryHighest);
  std::printf("soak: seconds per %d commands:", kBlock);
  for (const double seconds : secondsPerBlock) std::printf(" %.2f", seconds);
  std::printf("\n");
  EXPECT_LE(memoryHighest - memoryAfterWarmUp, 4 * kPageKib) << "resident memory grew";
  const auto [fastest, slowest] = std::minmax_element(secondsPerBlock.begin(), secondsPerBlock.end());
  EXPECT_LT(*slowest, 3 * *fastest + 0.5) << "a block of commands took far longer than another";
  EXPECT_LT(secondsPerBlock.back(), 2 * secondsPerBlock.front() + 0.5) << "the viewer slowed down";
}

}  // namespace
