// Arbitrary bytes as a book source. The reader must give back either faults, sorted by place and
// each at a real line and column, or a book whose item list keeps every rule the viewer reads it by;
// and a source read with CR LF line ends must read exactly as with LF.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/book_source.h"

namespace {

// Aborts instead of returning a result, so that the fuzzer stops and keeps the input that broke
// the property. Unlike assert, it still works when NDEBUG is defined.
void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

// Not empty, no blank at either end, no control byte.
bool isTrimmedText(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, the bytes 128 to 255 are negative: 82h would be -126, less than 20h,
    // and a letter of code page 437 would count as a control byte.
    const auto byte = static_cast<std::uint8_t>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Text that equals a marker or starts like a header would be read as structure: a question item
// "/" would be counted by seekProblem as the end of a hint.
bool isTextItem(std::string_view item) {
  return isTrimmedText(item) && item.size() <= kItemWidth && !isHeaderItem(item) && !isMarkerItem(item);
}

void checkFaults(const book_source::Reading& reading, std::string_view source) {
  check(reading.faultCount >= reading.faults.size(), "every kept fault is counted");
  check(reading.faults.size() <= 2 * book_source::kKeptFaults, "at most the kept faults of two passes");
  // The text after the last line feed counts as a line even when it is empty, so "a\n" has two
  // lines and a fault may stand on the second.
  const auto lines = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
  for (std::size_t i = 0; i < reading.faults.size(); ++i) {
    const book_source::Fault& fault = reading.faults[i];
    check(fault.line >= 1 && fault.line <= lines, "a fault's line is a line of the source");
    check(fault.column >= 1, "columns count from 1");
    check(!fault.message.empty(), "a fault says what is wrong");
    if (i > 0) {
      const book_source::Fault& before = reading.faults[i - 1];
      // Two faults may share a place, so equal columns pass.
      check(before.line < fault.line || (before.line == fault.line && before.column <= fault.column),
            "faults in order of place");
    }
  }
}

void checkBook(const book_source::Book& book) {
  check(isTextItem(book.title) && book.title.size() <= kTitleWidth, "the title is a text item of 58 at most");
  check(book.pictures.size() <= 9, "at most nine pictures");
  check(!book.chapters.empty() && book.chapters.size() <= static_cast<std::size_t>(kMaxCategories),
        "one to fifty chapters");
  for (const book_source::Chapter& chapter : book.chapters) {
    check(isTrimmedText(chapter.name), "a chapter's name is trimmed text");
    // The mark takes one of the 79 characters, which leaves the name at most 78.
    check(headerItem(chapter.name).size() <= kItemWidth, "a header fits its row");
    check(!chapter.problems.empty(), "every chapter has problems");
    for (const book_source::Problem& problem : chapter.problems) {
      check(!problem.question.empty(), "every problem asks something");
      for (const std::string& item : problem.question) check(isTextItem(item), "question items are text items");
      check(!problem.hints.empty(), "every problem has a hint, if only an empty one");
      for (const std::vector<std::string>& step : problem.hints) {
        check(problem.hints.size() == 1 || !step.empty(), "every step of a ladder holds text");
        for (const std::string& item : step) check(isTextItem(item), "hint items are text items");
      }
    }
  }
  const book_source::BookItems items(book);
  // The catalogue's scan stops only at the end item; without it, readItem would run out of items
  // and report a failure.
  check(items.view().front() == book.title && items.view().back() == kEndItem, "title first, end item last");
}

// Places are compared as well as messages, so a CR must not shift any column. The sizes are
// compared first, which keeps the loop's index within both lists.
bool sameReading(const book_source::Reading& a, const book_source::Reading& b) {
  if (a.faultCount != b.faultCount || a.faults.size() != b.faults.size()) return false;
  for (std::size_t i = 0; i < a.faults.size(); ++i) {
    if (a.faults[i].line != b.faults[i].line || a.faults[i].column != b.faults[i].column ||
        a.faults[i].message != b.faults[i].message) {
      return false;
    }
  }
  // The fault counts are equal here, so a.ok() answers for both. The books of readings with faults
  // are not compared, since they are not usable.
  return !a.ok() || book_source::bookItems(a.book) == book_source::bookItems(b.book);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const book_source::Reading reading = book_source::readBookSource(source);
  checkFaults(reading, source);
  if (reading.ok()) checkBook(reading.book);
  // A source that already holds a CR is left out: its "\r\n" would become "\r\r\n", which is a
  // different text and not the same one with other line ends.
  if (source.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (const char c : source) crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    check(sameReading(reading, book_source::readBookSource(crlf)), "CR LF line ends read as LF");
  }
  return 0;
}
