// A run of its own for every test, with a fresh text screen on a scripted in-memory platform, and the
// means to observe the program's end and its failure report.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "screen/memory_platform.h"
#include "screen/run_program.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"
#include "support/failure_report.h"
#include "support/screen_dump.h"

inline constexpr Key kEnter = kEnterKey;
inline constexpr Key kBackspace = kBackspaceKey;
inline constexpr Key kEsc = kEscKey;
inline constexpr Key kLeftArrow = extendedKey(scan::kLeft);
inline constexpr Key kUpArrow = extendedKey(scan::kUp);
inline constexpr Key kF1 = extendedKey(scan::kF1);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  // A new run, with a fresh screen on `platform`, for the next row of a table of cases.
  void restart() {
    run_.reset();
    run_.emplace(platform);
  }

  static TextScreen& screen() { return textScreen(); }
  static const ScreenMemory& memory() { return textScreen().memory; }
  // Row `row` of the screen, trailing blanks trimmed.
  static std::string row(int row) { return screenText(memory(), row, row); }

  static void expectCursor(int row, int column) {
    EXPECT_EQ(screen().cursorRow, row);
    EXPECT_EQ(screen().cursorColumn, column);
  }

  // The failure number of the report on the cursor's row (the report ends without a line end), or 0
  // when that row holds no report.
  static int reportedFailure() {
    const std::optional<FailureReport> report = failureReportAtStart(rowText(memory(), screen().cursorRow));
    return report ? static_cast<int>(report->code) : 0;
  }

  // Runs `operation`, which must end the program with exit code 0; gives the failure number it
  // reported, 0 for an end without a report, -1 when the program did not end.
  static int endingFailure(const std::function<void()>& operation) {
    if (const std::optional<ProgramEnd> end = runPiece(operation)) {
      EXPECT_EQ(end->exitCode, 0);
      return reportedFailure();
    }
    ADD_FAILURE() << "the program went on";
    return -1;
  }

  MemoryPlatform platform;

 private:
  std::optional<RunRecord<TextScreen>> run_;
};
