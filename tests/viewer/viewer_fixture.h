// The viewer's tests run it on the in-memory screen, a piece at a time, in a run of each test's own: a
// scripted keyboard, a small test book, and readers of the screen by rows of text and rows of
// foreground colours.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"
#include "viewer/viewer_state.h"

// Title "Test Quest"; "Alpha" with three problems (the second with a two-line question, the third
// without hint text), "Beta" with one, "Gamma" with none.
extern const std::vector<HintItem> kTestBook;

// How a run stopped: the routine returned, the program ended (exit screen, failure report), or it waits
// for a key that the script does not hold.
enum class Stop { Returned, ProgramEnded, WaitingForKey };

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A new run, for the next row of a table of cases: a fresh keyboard, a fresh screen on it, and the
  // viewer's records made afresh on `items` with the shipped book's pictures.
  void restart(std::span<const HintItem> items = shippedBook());
  // A fresh screen, shown on `platform` in place of the keyboard's; the viewer's records stay.
  void showOn(Platform& platform);

  // The viewer's records made afresh on `items`, and what start-up does with them: the title, then the
  // scan. The screen and the keyboard stay.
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

 private:
  std::optional<RunRecord<TextScreen>> screen_;
  std::optional<ViewerRun> viewer_;
};

std::vector<std::string> splitLines(const std::string& text);
