// The viewer's tests run it on the in-memory screen: a scripted keyboard, a small test book, and
// readers of the screen by rows of text and rows of foreground colours.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "book/hint_book.h"
#include "screen/memory_platform.h"

// Title "Test Quest"; "Alpha" with three problems (the second with a two-line question, the third
// without hint text), "Beta" with one, "Gamma" with none.
extern const std::vector<HintItem> kTestBook;

// How a run stopped: the routine returned, the program ended (exit screen, failure report), or it waits
// for a key that the script does not hold.
enum class Stop { Returned, ProgramEnded, WaitingForKey };

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh screen, keyboard, state and table, for the next row of a table of cases.
  void restart();

  // Puts `items` in place of the book and does what start-up does with it: the title, then the scan.
  void openBook(std::span<const HintItem> items);

  Stop run(const std::function<void()>& part);

  // Rows `first` to `last`, trailing blanks trimmed, and their foreground colours as hex digits,
  // trailing light grey trimmed.
  std::vector<std::string> rows(int first, int last) const;
  std::vector<std::string> colours(int first, int last) const;
  // The rows from the one below the last row reading `line` down to the cursor's row.
  std::vector<std::string> rowsBelowLast(const std::string& line) const;
  std::vector<std::string> coloursBelowLast(const std::string& line) const;

  // The number of the failure reported on screen, or 0 when there is no report.
  int reportedFailure() const;

  MemoryPlatform keys;
};

std::vector<std::string> splitLines(const std::string& text);
