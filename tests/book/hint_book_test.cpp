/*
 * Checks how a run's book is read: readItem hands out the item at the cursor and moves on,
 * rewindBook goes back to the title, and a read beyond the last item ends the program with a
 * failure report. The tests put a small book in place with startRun, then read on and watch the
 * items and the cursor. The last test gathers the reports of several layers and compares their
 * locators.
 */
#include <array>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "book_test_support.h"
#include "screen/screen_helpers.h"
#include "screen/screen_image_file.h"

namespace {

constexpr std::array<HintItem, 6> kSmallBook{"Small Title", "-One", "Q", "*", "/", "$$$"};

using HintBookTest = BookTest;

TEST_F(HintBookTest, RewindThenReadGivesTheTitle) {
  startRun(kSmallBook);
  readItem();
  readItem();
  rewindBook();
  rewindBook();
  EXPECT_EQ(readItem(), "Small Title");
  EXPECT_EQ(readItem(), "-One");
}

// The text is kept in a variable so that its address can be compared with the item's: equal text
// at another address shows a copy.
TEST_F(HintBookTest, ItemsComeInOrderAsCopies) {
  startRun(kSmallBook);
  rewindBook();
  for (const HintItem item : kSmallBook) {
    std::string read = readItem();
    EXPECT_EQ(read, item);
    EXPECT_NE(static_cast<const void*>(read.data()), static_cast<const void*>(item.data()));
  }
}

TEST_F(HintBookTest, ReadingTheEndItemSucceedsAndTheNextReadIsFailureFour) {
  startRun(kSmallBook);
  rewindBook();
  // Reads five of the six items, which leaves the cursor on "$$$". That item is handed out like
  // the others, and the read after it fails.
  for (std::size_t i = 0; i + 1 < kSmallBook.size(); ++i) readItem();
  EXPECT_EQ(readItem(), "$$$");
  expectFailure(kFailureOutOfItems, [] { readItem(); });
  EXPECT_EQ(hintBook().cursor, kSmallBook.size()) << "a failed read moves nothing";
  rewindBook();
  EXPECT_EQ(readItem(), "Small Title");
}

// It is the length of the list that ends the reading, not the end item: the second read fails with
// no "$$$" seen.
TEST_F(HintBookTest, AReadPastABookWithoutEndItemIsFailureFour) {
  constexpr std::array<HintItem, 1> kTitleOnly{"T"};
  startRun(kTitleOnly);
  rewindBook();
  EXPECT_EQ(readItem(), "T");
  expectFailure(kFailureOutOfItems, [] { readItem(); });
}

TEST_F(HintBookTest, ANewRunReadsItsOwnBookFromTheTitle) {
  constexpr std::array<HintItem, 2> kOther{"Other", "$$$"};
  startRun(kSmallBook);
  rewindBook();
  readItem();
  startRun(kOther);
  // There is no rewind before this read, so a cursor of 1 carried over from the first run would
  // give "$$$".
  EXPECT_EQ(readItem(), "Other");
}

// A plain TEST without the fixture, so no run has been started. The error is a logic_error, not
// the ProgramEnd of a failure that is reported on the screen.
TEST(HintBookOutsideARun, ThereIsNoBook) {
  EXPECT_THROW(hintBook(), std::logic_error);
  EXPECT_THROW(rewindBook(), std::logic_error);
}

// The book's failure and the screen layer's failures are reported from different source files; their
// locators must still tell the places apart.
TEST_F(HintBookTest, EveryFailingPlaceBelowTheViewerHasItsOwnLocator) {
  constexpr std::array<HintItem, 1> kTitleOnly{"T"};
  const struct {
    const char* place;
    std::function<void()> failing;
  } places[] = {
      {"readItem", [&] { startRun(kTitleOnly); rewindBook(); readItem(); readItem(); }},
      {"setColour, foreground", [] { setColour(32); }},
      {"setColour, background", [] { setColour(1, 16); }},
      {"moveCursor", [] { moveCursor(0, 1); }},
      {"loadScreenImage, a file not read", [] { loadScreenImage("/nonexistent directory/none.bsv"); }},
      {"loadScreenImage, no screen image", [&] { platform_.holdFile("bad.bsv", {'n', 'o'}); loadScreenImage("bad.bsv"); }},
      {"printOption", [] { printOption(""); }},
  };
  std::set<long> locators;
  for (const auto& p : places) {
    SCOPED_TRACE(p.place);
    // A fresh screen for each place, so the row at the cursor holds this failure's report and not
    // an earlier one.
    startRun(shippedBook());
    EXPECT_THROW(p.failing(), ProgramEnd);
    const std::string row = rowText(textScreen().memory, textScreen().cursorRow);
    const std::optional<FailureReport> report = failureReportAtStart(row);
    ASSERT_TRUE(report) << row;
    // insert gives false in second when the locator is already in the set, which means two places
    // share it.
    EXPECT_TRUE(locators.insert(report->locator).second) << "locator " << report->locator << " given twice";
  }
}

}  // namespace
