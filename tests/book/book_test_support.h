// What the book tests share: a fixture that gives each case a run of its own (a fresh text screen, a
// book, an empty catalogue), the failure check, and the layout rule of a paragraph's items.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/category_catalogue.h"
#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "screen/memory_platform.h"
#include "screen/run_record.h"
#include "screen/text_screen.h"
#include "support/failure_report.h"
#include "support/screen_dump.h"

class BookTest : public ::testing::Test {
 protected:
  void SetUp() override { startRun(shippedBook()); }

  // A new run on `items`: a fresh screen, the book with its cursor on the title, an empty catalogue.
  void startRun(std::span<const HintItem> items) {
    table_.reset();
    book_.reset();
    screen_.reset();
    screen_.emplace(platform_);
    book_.emplace(HintBook{items});
    table_.emplace();
  }

  // Runs `action`, which must end the program with the failure report of `code`.
  void expectFailure(int code, const std::function<void()>& action) {
    EXPECT_THROW(action(), ProgramEnd);
    EXPECT_EQ(reportedFailureIn(screenText(textScreen().memory)), code) << screenText(textScreen().memory);
  }

  MemoryPlatform platform_;

 private:
  std::optional<RunRecord<TextScreen>> screen_;
  std::optional<RunRecord<HintBook>> book_;
  std::optional<RunRecord<CategoryTable>> table_;
};

// The words of an item, split at runs of blanks.
inline std::vector<std::string_view> wordsOf(std::string_view item) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = item.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(item.find(' ', at), item.size());
    words.push_back(item.substr(at, end - at));
    at = end;
  }
  return words;
}

// Every way in which the items of one paragraph break the layout rule: each item as many whole words
// as fit in 79 characters, all but the last justified to exactly 79 with gaps that differ by at most
// one blank, the last with single gaps. Empty when the paragraph keeps the rule.
inline std::vector<std::string> layoutFaults(std::span<const std::string> paragraph) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < paragraph.size(); ++i) {
    const std::string& item = paragraph[i];
    const bool last = i + 1 == paragraph.size();
    const auto note = [&](const std::string& what) { faults.push_back("\"" + item + "\": " + what); };
    if (item.empty() || item.front() == ' ' || item.back() == ' ') {
      note("empty or blank at an end");
      continue;
    }
    const std::vector<std::string_view> words = wordsOf(item);
    std::size_t singleGapped = words.size() - 1;
    for (const std::string_view word : words) singleGapped += word.size();
    if (last) {
      if (item.size() != singleGapped) note("last item with wide gaps");
      continue;
    }
    if (item.size() != 79) note("not the paragraph's last, but " + std::to_string(item.size()) + " characters");
    std::size_t narrowest = 79, widest = 0, run = 0;
    for (const char c : item) {
      if (c == ' ') {
        ++run;
      } else if (run > 0) {
        narrowest = std::min(narrowest, run);
        widest = std::max(widest, run);
        run = 0;
      }
    }
    if (widest > narrowest + 1) note("gaps of " + std::to_string(narrowest) + " to " + std::to_string(widest));
    const std::string_view next = wordsOf(paragraph[i + 1]).front();
    if (singleGapped + 1 + next.size() <= 79) note("could have taken \"" + std::string(next) + "\"");
  }
  return faults;
}
