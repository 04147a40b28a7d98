#include "book/book_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "screen/cp437.h"

namespace book_source {
namespace {

enum class Keyword { kTitle, kPicture, kChapter, kQuestion, kHint, kEnd };

constexpr std::size_t kMaxPictures = 9;

// A word of a paragraph and where it starts in the source.
struct Word {
  std::string_view text;  // code page 437
  int line;
  int column;
};

struct Field {
  Keyword keyword;
  int line;
  int textColumn;          // where the text after the keyword starts
  std::string_view text;   // the first line's text, code page 437; a title, a name, a picture
  std::string_view raw;    // the same text as the source has it (UTF-8), for a picture's file name
  std::vector<Word> words; // a question's or a hint's, over all its lines
};

// The faults of one pass: the first kKeptFaults kept, all counted.
class FaultList {
 public:
  void add(int line, int column, std::string message) {
    ++count_;
    if (kept_.size() < kKeptFaults) kept_.push_back({line, column, std::move(message)});
  }
  std::vector<Fault>& kept() { return kept_; }
  std::size_t count() const { return count_; }

 private:
  std::vector<Fault> kept_;
  std::size_t count_ = 0;
};

// Code page 437's bytes of an item shown as their glyphs, for a message.
std::string glyphs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += cp437Utf8(byte);
    }
  }
  return out;
}

std::string quoted(std::string_view text) { return std::string(1, '"').append(glyphs(text)).append(1, '"'); }

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string codePointName(char32_t c) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string name = "U+";
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) name += kDigits[(c >> shift) & 0xF];
  return name;
}

int columnOf(std::size_t offset) { return static_cast<int>(offset) + 1; }

// ---- decoding lines: UTF-8 to code page 437, one byte per character ----

// Decodes one source line into `out` (a tab as a blank), so that a column is an offset plus one.
// Only the line's first bad character is reported: a binary file gives one fault a line, not one a
// byte. A bad character stands as '?' so that the columns after it stay true.
void decodeLine(std::string_view raw, int number, std::string& out, FaultList& faults) {
  bool faulted = false;
  const auto fault = [&](std::size_t column, std::string message) {
    if (!std::exchange(faulted, true)) faults.add(number, static_cast<int>(column), std::move(message));
    out += '?';
  };
  const std::size_t lineStart = out.size();
  std::size_t at = 0;
  while (at < raw.size()) {
    const auto byte = static_cast<std::uint8_t>(raw[at]);
    const std::size_t column = out.size() - lineStart + 1;
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++at;
    } else if (byte == '\t') {
      out += ' ';
      ++at;
    } else if (byte < 0x80) {
      fault(column, "control character of code " + std::to_string(byte) + " (only the tab may stand in text)");
      ++at;
    } else if (const auto decoded = utf8Decode(raw.substr(at))) {
      at += decoded->length;
      const auto cp437 = cp437FromUnicode(decoded->codePoint);
      if (!cp437) {
        fault(column, "character " + codePointName(decoded->codePoint) + " is not in code page 437");
      } else if (*cp437 < 0x20 || *cp437 == 0x7F) {
        fault(column, "character " + codePointName(decoded->codePoint) + " is code page 437's " + std::to_string(*cp437) +
                          ", a control code in an item (items hold 32 to 126 and 128 to 255)");
      } else {
        out += static_cast<char>(*cp437);
      }
    } else {
      fault(column, "byte " + std::to_string(byte) + " is not UTF-8");
      ++at;
    }
  }
}

// A line of the source, decoded; comment lines are not decoded and may hold any byte.
struct Line {
  int number;
  std::string_view text;  // code page 437, a column per byte
  std::string_view raw;   // the source's bytes, CR of a CRLF end taken off
};

bool isComment(std::string_view raw) { return raw.starts_with('#'); }

bool isBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

std::string_view trimTrailingBlanks(std::string_view line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
}

// ---- reading lines into fields ----

struct KeywordLine {
  std::optional<Keyword> keyword;  // empty: a lower-case word and ":" that is no keyword
  std::string_view word;
  std::size_t restAt;              // the offset after the ":"
};

// A line opens a field when it starts, in its first column, with a lower-case word and a ":" (or is
// "end"); anything else continues the open paragraph.
std::optional<KeywordLine> keywordLine(std::string_view line) {
  if (trimTrailingBlanks(line) == "end") return KeywordLine{Keyword::kEnd, "end", line.size()};
  std::size_t length = 0;
  while (length < line.size() && line[length] >= 'a' && line[length] <= 'z') ++length;
  if (length == 0 || length >= line.size() || line[length] != ':') return std::nullopt;
  static constexpr std::array<std::pair<std::string_view, Keyword>, 5> kKeywords{{
      {"title", Keyword::kTitle},
      {"picture", Keyword::kPicture},
      {"chapter", Keyword::kChapter},
      {"question", Keyword::kQuestion},
      {"hint", Keyword::kHint},
  }};
  const std::string_view word = line.substr(0, length);
  KeywordLine found{std::nullopt, word, length + 1};
  for (const auto& [name, keyword] : kKeywords) {
    if (name == word) found.keyword = keyword;
  }
  return found;
}

bool isParagraph(Keyword keyword) { return keyword == Keyword::kQuestion || keyword == Keyword::kHint; }

void appendWords(std::vector<Word>& words, std::string_view text, std::size_t from, int line) {
  std::size_t at = from;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back({text.substr(at, end - at), line, columnOf(at)});
    at = end;
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class FieldReader {
 public:
  explicit FieldReader(FaultList& faults) : faults_(faults) {}

  std::vector<Field> read(std::string_view source) {
    // Decoding never lengthens the text, so the views into it stay put.
    decoded_.reserve(source.size());
    // Editors on some systems begin a UTF-8 file with a byte-order mark; it is no character of the book.
    if (source.starts_with(kByteOrderMark)) source.remove_prefix(kByteOrderMark.size());
    int number = 0;
    while (!source.empty()) {
      const std::size_t end = source.find('\n');
      std::string_view raw = source.substr(0, end);
      source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
      if (raw.ends_with('\r')) raw.remove_suffix(1);
      readLine(++number, raw);
    }
    if (!ended_) fault(std::max(1, number), 1, "missing end line");
    return std::move(fields_);
  }

 private:
  void fault(int line, int column, std::string message) { faults_.add(line, column, std::move(message)); }

  void readLine(int number, std::string_view raw) {
    if (isComment(raw)) return;
    const std::size_t start = decoded_.size();
    decodeLine(raw, number, decoded_, faults_);
    const Line line{number, std::string_view(decoded_).substr(start), raw};
    if (isBlankLine(line.text)) return;
    if (ended_) {
      if (!faultedAfterEnd_) fault(number, 1, "text after the end line");
      faultedAfterEnd_ = true;
      return;
    }
    if (const auto opening = keywordLine(line.text)) {
      openField(line, *opening);
    } else {
      continueField(line);
    }
  }

  void openField(const Line& line, const KeywordLine& opening) {
    if (!opening.keyword) {
      fault(line.number, 1, "unknown keyword " + quoted(std::string(opening.word) + ":") +
                                " (title:, picture:, chapter:, question:, hint: or end)");
      state_ = State::kSkipping;
      return;
    }
    if (*opening.keyword == Keyword::kEnd) {
      ended_ = true;
      fields_.push_back({Keyword::kEnd, line.number, 1, {}, {}, {}});
      return;
    }
    std::size_t at = opening.restAt;
    if (at < line.text.size()) {
      if (line.text[at] != ' ') {
        fault(line.number, columnOf(at), quoted(std::string(opening.word) + ":") + " must be followed by a blank");
      } else {
        ++at;
      }
    }
    // The keyword is ASCII, so the raw text starts at the same offset as the decoded one.
    Field field{*opening.keyword, line.number, columnOf(at), line.text.substr(at), line.raw.substr(at), {}};
    if (isParagraph(field.keyword)) appendWords(field.words, line.text, at, line.number);
    fields_.push_back(std::move(field));
    state_ = State::kOpen;
  }

  void continueField(const Line& line) {
    if (state_ == State::kSkipping) return;  // the rest of a field already reported
    if (state_ == State::kNone) {
      fault(line.number, 1, "text outside any field");
      state_ = State::kSkipping;
      return;
    }
    Field& field = fields_.back();
    if (!isParagraph(field.keyword)) {
      fault(line.number, 1, "a title, a picture or a chapter name takes one line; only questions and hints go on");
      state_ = State::kSkipping;
      return;
    }
    appendWords(field.words, line.text, 0, line.number);
  }

  enum class State { kNone, kOpen, kSkipping };

  FaultList& faults_;
  std::string decoded_;
  std::vector<Field> fields_;
  State state_ = State::kNone;
  bool ended_ = false;
  bool faultedAfterEnd_ = false;
};

// ---- layout ----

struct LaidOut {
  std::vector<std::string> items;
  std::vector<const Word*> firstWords;  // where each item starts
};

std::size_t lengthWithSingleGaps(std::span<const Word> words) {
  std::size_t length = words.size() - 1;
  for (const Word& word : words) length += word.text.size();
  return length;
}

std::string joinWithSingleGaps(std::span<const Word> words) {
  std::string item;
  item.reserve(lengthWithSingleGaps(words));
  for (const Word& word : words) {
    if (!item.empty()) item += ' ';
    item += word.text;
  }
  return item;
}

// Every gap gets the same share of the blanks; the r left over go one each to the gaps
// floor((2k + 1) * gaps / (2r)), k = 0 .. r - 1: the middles of r equal stretches of the line.
std::string justify(std::span<const Word> words) {
  const std::size_t gaps = words.size() - 1;
  std::size_t blanks = kItemWidth;
  for (const Word& word : words) blanks -= word.text.size();
  std::array<std::size_t, kItemWidth> gapWidth{};
  std::fill_n(gapWidth.begin(), gaps, blanks / gaps);
  const std::size_t leftOver = blanks % gaps;
  for (std::size_t k = 0; k < leftOver; ++k) ++gapWidth[(2 * k + 1) * gaps / (2 * leftOver)];
  std::string item(words.front().text);
  item.reserve(kItemWidth);
  for (std::size_t i = 0; i < gaps; ++i) {
    item.append(gapWidth[i], ' ');
    item += words[i + 1].text;
  }
  return item;
}

// The faults come with the word they are about.
using WordFault = std::pair<const Word*, std::string>;

LaidOut layOutWords(std::span<const Word> words, std::vector<WordFault>& faults) {
  LaidOut laidOut;
  for (const Word& word : words) {
    if (word.text.size() > kItemWidth) {
      faults.emplace_back(&word, "word of " + characters(word.text.size()) + " does not fit in an item (at most " +
                                     std::to_string(kItemWidth) + ")");
    }
  }
  if (!faults.empty()) return laidOut;
  std::size_t first = 0;
  while (first < words.size()) {
    std::size_t end = first + 1;
    std::size_t length = words[first].text.size();
    while (end < words.size() && length + 1 + words[end].text.size() <= kItemWidth) {
      length += 1 + words[end].text.size();
      ++end;
    }
    const std::span<const Word> line = words.subspan(first, end - first);
    const bool last = end == words.size();
    if (last || length == kItemWidth) {
      laidOut.items.push_back(joinWithSingleGaps(line));
    } else if (line.size() == 1) {
      faults.emplace_back(&line.front(), "item " + quoted(line.front().text) +
                                             " of one word cannot be spread to " + std::to_string(kItemWidth) +
                                             " characters (the next word does not fit after it)");
      laidOut.items.emplace_back(line.front().text);
    } else {
      laidOut.items.push_back(justify(line));
    }
    laidOut.firstWords.push_back(&line.front());
    first = end;
  }
  return laidOut;
}

// ---- checking the items ----

std::optional<std::string> textItemFault(std::string_view item) {
  if (item.empty()) return "empty item";
  if (isHeaderItem(item)) {
    return "item " + quoted(item) + " begins with " + quoted(std::string(1, kHeaderMark)) + " (it would start a chapter)";
  }
  if (isMarkerItem(item)) return "item " + quoted(item) + " is a marker, not text";
  return std::nullopt;
}

// ---- putting fields together into chapters and problems ----

class BookBuilder {
 public:
  explicit BookBuilder(FaultList& faults) : faults_(faults) {}

  Book build(const std::vector<Field>& fields) {
    if (fields.empty() || fields.front().keyword != Keyword::kTitle) {
      fault(fields.empty() ? 1 : fields.front().line, 1, "missing title (the book begins with a \"title:\" line)");
    }
    for (const Field& field : fields) take(field);
    if (fields.empty() || fields.back().keyword != Keyword::kEnd) {  // the end is missing
      closeProblem();
      closeChapter();
    }
    return std::move(book_);
  }

 private:
  void fault(int line, int column, std::string message) { faults_.add(line, column, std::move(message)); }

  void take(const Field& field) {
    // A problem's hints are the "hint:" fields in a row after its question; any other field ends them.
    if (field.keyword != Keyword::kHint) closeProblem();
    switch (field.keyword) {
      case Keyword::kTitle: return takeTitle(field);
      case Keyword::kPicture: return takePicture(field);
      case Keyword::kChapter: return takeChapter(field);
      case Keyword::kQuestion: return takeQuestion(field);
      case Keyword::kHint: return takeHint(field);
      case Keyword::kEnd: return takeEnd(field);
    }
  }

  // A one-line text that may hold inner runs of blanks but neither begin nor end with one.
  bool blankEndsFault(const Field& field, std::string_view what) {
    const std::string_view text = field.text;
    if (text.starts_with(' ')) {
      fault(field.line, field.textColumn, std::string(what) + " begins with a blank");
      return true;
    }
    if (text.ends_with(' ')) {
      fault(field.line, field.textColumn + static_cast<int>(text.size()) - 1, std::string(what) + " ends with a blank");
      return true;
    }
    return false;
  }

  void takeTitle(const Field& field) {
    if (titleSeen_) return fault(field.line, 1, "a second \"title:\" line");
    titleSeen_ = true;
    const std::string_view title = field.text;
    if (title.empty()) return fault(field.line, 1, "empty title");
    blankEndsFault(field, "title");
    if (title.size() > kTitleWidth) {
      fault(field.line, field.textColumn + static_cast<int>(kTitleWidth),
            "title of " + characters(title.size()) + " (at most " + std::to_string(kTitleWidth) + ")");
    }
    if (auto text = textItemFault(title)) fault(field.line, field.textColumn, "title " + *text);
    book_.title = title;
  }

  void takePicture(const Field& field) {
    if (!book_.chapters.empty()) {
      return fault(field.line, 1, "\"picture:\" after the first \"chapter:\" (pictures follow the title)");
    }
    if (++pictureCount_ == kMaxPictures + 1) {
      fault(field.line, 1, "more than " + std::to_string(kMaxPictures) + " pictures");
    }
    if (field.text.empty()) return fault(field.line, 1, "empty picture name");
    if (blankEndsFault(field, "picture name")) return;
    if (field.text.starts_with('/')) {
      return fault(field.line, field.textColumn,
                   "picture " + quoted(field.text) + " is not named relative to the book's folder");
    }
    if (pictureCount_ <= kMaxPictures) book_.pictures.push_back({std::string(field.raw), field.line, field.textColumn});
  }

  void takeChapter(const Field& field) {
    closeChapter();
    ++chapterCount_;
    if (chapterCount_ == kMaxCategories + 1) {
      fault(field.line, 1, "more than " + std::to_string(kMaxCategories) + " chapters");
    }
    const std::string_view name = field.text;
    if (name.empty()) fault(field.line, 1, "empty chapter name");
    blankEndsFault(field, "chapter name");
    if (const std::size_t length = name.size() + 1; length > kItemWidth) {
      fault(field.line, field.textColumn + static_cast<int>(kItemWidth) - 1,
            "item of " + characters(length) + " (at most " + std::to_string(kItemWidth) + ")");
    }
    // The seeks find a chapter by its header item, so a second chapter of one name could never be shown.
    if (const auto [earlier, added] = chapterLines_.try_emplace(name, field.line); !added) {
      fault(field.line, field.textColumn,
            "chapter name " + quoted(name) + " already used on line " + std::to_string(earlier->second));
    }
    book_.chapters.push_back({std::string(name), {}});
    chapterLine_ = field.line;
  }

  void takeQuestion(const Field& field) {
    closeQuestion();
    if (book_.chapters.empty()) fault(field.line, 1, "\"question:\" before the first \"chapter:\"");
    if (field.words.empty()) fault(field.line, 1, "empty question");
    pendingQuestion_ = &field;
  }

  void takeHint(const Field& field) {
    if (pendingQuestion_) {
      openProblem_ = Problem{layOut(*pendingQuestion_), {}};
      pendingQuestion_ = nullptr;
    } else if (!openProblem_) {
      return fault(field.line, 1, "\"hint:\" without a \"question:\" before it");
    }
    openProblem_->hints.push_back(layOut(field));
    if (field.words.empty()) emptyStepLines_.push_back(field.line);
  }

  void takeEnd(const Field& field) {
    closeChapter();
    if (chapterCount_ == 0) fault(field.line, 1, "a book without chapters");
  }

  void closeQuestion() {
    if (pendingQuestion_) fault(pendingQuestion_->line, 1, "\"question:\" without a \"hint:\" after it");
    pendingQuestion_ = nullptr;
  }

  // One empty "hint:" is a problem without hint text, as it always was; in a ladder an empty step would
  // show a heading over nothing and spend the player's request on it.
  void closeProblem() {
    if (!openProblem_) return;
    if (openProblem_->hints.size() > 1) {
      for (const int line : emptyStepLines_) {
        fault(line, 1, "empty hint in a problem of several hints (each step needs its text)");
      }
    }
    emptyStepLines_.clear();
    if (!book_.chapters.empty()) book_.chapters.back().problems.push_back(std::move(*openProblem_));
    openProblem_.reset();
  }

  void closeChapter() {
    closeQuestion();
    if (!book_.chapters.empty() && book_.chapters.back().problems.empty()) {
      fault(chapterLine_, 1, "chapter " + quoted(book_.chapters.back().name) + " has no problems");
    }
  }

  std::vector<std::string> layOut(const Field& field) {
    std::vector<WordFault> wordFaults;
    LaidOut laidOut = layOutWords(field.words, wordFaults);
    for (auto& [word, message] : wordFaults) fault(word->line, word->column, std::move(message));
    for (std::size_t i = 0; i < laidOut.items.size(); ++i) {
      if (auto text = textItemFault(laidOut.items[i])) {
        fault(laidOut.firstWords[i]->line, laidOut.firstWords[i]->column, *text);
      }
    }
    return std::move(laidOut.items);
  }

  FaultList& faults_;
  Book book_;
  bool titleSeen_ = false;
  std::size_t pictureCount_ = 0;
  int chapterCount_ = 0;
  int chapterLine_ = 0;
  std::unordered_map<std::string_view, int> chapterLines_;
  const Field* pendingQuestion_ = nullptr;
  std::optional<Problem> openProblem_;  // the problem whose hints are being read
  std::vector<int> emptyStepLines_;     // the lines of its empty "hint:" fields
};

}  // namespace

std::size_t Book::problemCount() const {
  std::size_t count = 0;
  for (const Chapter& chapter : chapters) count += chapter.problems.size();
  return count;
}

Reading readBookSource(std::string_view source) {
  Reading reading;
  FaultList fieldFaults;
  FaultList bookFaults;
  FieldReader reader(fieldFaults);  // the fields' text lies in the reader's decoded lines
  const std::vector<Field> fields = reader.read(source);
  reading.book = BookBuilder(bookFaults).build(fields);
  reading.faultCount = fieldFaults.count() + bookFaults.count();
  reading.faults = std::move(fieldFaults.kept());
  reading.faults.insert(reading.faults.end(), std::make_move_iterator(bookFaults.kept().begin()),
                        std::make_move_iterator(bookFaults.kept().end()));
  std::stable_sort(reading.faults.begin(), reading.faults.end(), [](const Fault& a, const Fault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return reading;
}

Layout layOutParagraph(std::string_view text) {
  std::vector<Word> words;
  appendWords(words, text, 0, 1);
  std::vector<WordFault> wordFaults;
  LaidOut laidOut = layOutWords(words, wordFaults);
  Layout layout{std::move(laidOut.items), {}};
  for (auto& [word, message] : wordFaults) layout.faults.push_back(std::move(message));
  return layout;
}

std::string listedFaults(std::span<const std::string> lines, std::size_t count, std::string_view bookName) {
  std::string text;
  const std::size_t shown = std::min(lines.size(), kListedFaults);
  for (std::size_t i = 0; i < shown; ++i) text += lines[i] + "\n";
  if (count > shown) {
    const std::size_t more = count - shown;
    text += std::string(bookName) + ": and " + std::to_string(more);
    text += more == 1 ? " more fault\n" : " more faults\n";
  }
  return text;
}

std::vector<std::string> bookItems(const Book& book) {
  std::vector<std::string> items{book.title};
  for (const Chapter& chapter : book.chapters) {
    items.push_back(headerItem(chapter.name));
    for (const Problem& problem : chapter.problems) {
      items.insert(items.end(), problem.question.begin(), problem.question.end());
      items.emplace_back(kQuestionEnd);
      for (std::size_t step = 0; step < problem.hints.size(); ++step) {
        if (step > 0) items.emplace_back(kStepBreak);
        items.insert(items.end(), problem.hints[step].begin(), problem.hints[step].end());
      }
      items.emplace_back(kHintEnd);
    }
  }
  items.emplace_back(kEndItem);
  return items;
}

BookItems::BookItems(const Book& book) : items_(bookItems(book)) {
  views_.assign(items_.begin(), items_.end());
}

}  // namespace book_source
