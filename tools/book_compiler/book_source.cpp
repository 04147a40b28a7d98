/*
 * Turns the source text of a hint book into a title, chapters and problems, and goes on after a
 * fault so that one run can report several. FieldReader cuts the text into lines and gathers them
 * into fields; BookBuilder then takes the finished fields in order, checks them and lays questions
 * and hints out as items. Both append to the one fault list that compileBook owns and sorts by
 * line at the end. bookItems flattens a book into a single list of strings.
 */
#include "book_source.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace book_source {
namespace {

enum class Keyword { kTitle, kChapter, kQuestion, kHint, kEnd };

// The line is that of the keyword, so a fault found later in a continued paragraph is reported
// where the paragraph starts. The text is a copy because it grows as lines are joined to it.
struct Field {
  Keyword keyword;
  int line;
  std::string text;
};

std::string quoted(std::string_view text) { return std::string(1, '"').append(text).append(1, '"'); }

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// The views point into the source. A final newline adds no empty line: "a\n\nb\n" gives "a", ""
// and "b". A carriage return stays in its line and is later reported as character 13.
std::vector<std::string_view> splitLines(std::string_view source) {
  std::vector<std::string_view> lines;
  while (!source.empty()) {
    const std::size_t end = source.find('\n');
    lines.push_back(source.substr(0, end));
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
  }
  return lines;
}

// A run of blanks counts as one separator, and blanks at either end give no word, so an all-blank
// text gives an empty list.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    // After the last word find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Gives just the first such character of the line. The cast matters where char is signed: byte
// 0xC3 would otherwise be reported as -61 instead of 195.
std::optional<unsigned char> unprintable(std::string_view line) {
  for (const char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) return code;
  }
  return std::nullopt;
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

std::string_view trimTrailingBlanks(std::string_view line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
}

// ---- reading lines into fields ----

struct KeywordLine {
  std::optional<Keyword> keyword;  // empty: a lower-case word and ":" that is no keyword
  std::string_view word;
  std::string_view rest;           // after the ":"
};

// A line opens a field when it starts, in its first column, with a lower-case word and a ":" (or is
// "end"); anything else continues the open paragraph.
std::optional<KeywordLine> keywordLine(std::string_view line) {
  // Blanks may follow "end" but not precede it. "end of the road" continues a paragraph, while
  // "end:" falls through and becomes an unknown keyword.
  if (trimTrailingBlanks(line) == "end") return KeywordLine{Keyword::kEnd, "end", {}};
  std::size_t length = 0;
  while (length < line.size() && line[length] >= 'a' && line[length] <= 'z') ++length;
  // The length test comes before the index, as a line may be one lower-case word to its end. A
  // paragraph line that happens to begin "note:" does open a field, an unknown one; "Note:" does
  // not.
  if (length == 0 || length >= line.size() || line[length] != ':') return std::nullopt;
  static constexpr std::array<std::pair<std::string_view, Keyword>, 4> kKeywords{{
      {"title", Keyword::kTitle},
      {"chapter", Keyword::kChapter},
      {"question", Keyword::kQuestion},
      {"hint", Keyword::kHint},
  }};
  const std::string_view word = line.substr(0, length);
  KeywordLine found{std::nullopt, word, line.substr(length + 1)};
  for (const auto& [name, keyword] : kKeywords) {
    if (name == word) found.keyword = keyword;
  }
  return found;
}

bool isParagraph(Keyword keyword) { return keyword == Keyword::kQuestion || keyword == Keyword::kHint; }

class FieldReader {
 public:
  explicit FieldReader(std::vector<Fault>& faults) : faults_(faults) {}

  // Moves the fields out at the end, so a reader serves for one source only.
  std::vector<Field> read(std::string_view source) {
    const std::vector<std::string_view> lines = splitLines(source);
    for (std::size_t i = 0; i < lines.size(); ++i) readLine(static_cast<int>(i) + 1, lines[i]);
    if (!ended_) fault(std::max<int>(1, static_cast<int>(lines.size())), "missing end line");
    return std::move(fields_);
  }

 private:
  void fault(int line, std::string message) { faults_.push_back({line, std::move(message)}); }

  void readLine(int number, std::string_view line) {
    // Tested before the character check, so a comment may hold any bytes. Blank lines are dropped
    // here too and do not split a paragraph: the text after one still joins the open field.
    if (line.starts_with('#') || isBlankLine(line)) return;
    // The line is still read after this fault, so its field is not lost and draws no further
    // faults for being missing.
    if (const auto code = unprintable(line)) {
      fault(number, "character of code " + std::to_string(*code) + " (printable ASCII only, 32 to 126)");
    }
    if (ended_) {
      // Reported for the first such line only, however many follow.
      if (!faultedAfterEnd_) fault(number, "text after the end line");
      faultedAfterEnd_ = true;
      return;
    }
    if (const auto opening = keywordLine(line)) {
      openField(number, *opening);
    } else {
      continueField(number, line);
    }
  }

  void openField(int number, const KeywordLine& opening) {
    if (!opening.keyword) {
      fault(number, "unknown keyword " + quoted(std::string(opening.word) + ":") +
                        " (title:, chapter:, question:, hint: or end)");
      // Closing the previous field keeps the lines below an unknown keyword from being joined to
      // it. They are skipped until a known keyword opens a field.
      open_ = false;
      skipping_ = true;
      return;
    }
    if (*opening.keyword == Keyword::kEnd) {
      ended_ = true;
      // Nothing is read into fields after this one, so an end field is the last in the list;
      // BookBuilder::build relies on that.
      fields_.push_back({Keyword::kEnd, number, {}});
      return;
    }
    std::string_view text = opening.rest;
    if (!text.empty()) {
      if (text.front() != ' ') {
        fault(number, quoted(std::string(opening.word) + ":") + " must be followed by a blank");
      } else {
        // Takes off one blank only. "title:  X" keeps " X", which blankEndsFault then reports.
        text.remove_prefix(1);
      }
    }
    fields_.push_back({*opening.keyword, number, std::string(text)});
    open_ = true;
    skipping_ = false;
  }

  void continueField(int number, std::string_view line) {
    if (skipping_) return;  // the rest of an unknown field, already reported
    if (!open_) {
      fault(number, "text outside any field");
      return;
    }
    // The open field is the last one: open_ is set only just after a push, and reading stops at
    // the end field.
    Field& field = fields_.back();
    if (!isParagraph(field.keyword)) {
      fault(number, "a title or a chapter name takes one line; only questions and hints go on");
      return;
    }
    // Extra blanks do no harm here, even when the keyword line had no text of its own, because
    // splitWords drops them.
    field.text += ' ';
    field.text += line;
  }

  std::vector<Fault>& faults_;
  std::vector<Field> fields_;
  bool open_ = false;
  bool skipping_ = false;
  bool ended_ = false;
  bool faultedAfterEnd_ = false;
};

// ---- checking the items ----

std::optional<std::string> textItemFault(std::string_view item) {
  if (item.empty()) return "empty item";
  if (isHeaderItem(item)) {
    return "item " + quoted(item) + " begins with " + quoted(std::string(1, kHeaderMark)) + " (it would start a chapter)";
  }
  if (isMarkerItem(item)) return "item " + quoted(item) + " is a marker, not text";
  return std::nullopt;
}

std::optional<std::string> blankEndsFault(std::string_view what, std::string_view text) {
  if (text.starts_with(' ')) return std::string(what) + " begins with a blank";
  if (text.ends_with(' ')) return std::string(what) + " ends with a blank";
  return std::nullopt;
}

// ---- putting fields together into chapters and problems ----

class BookBuilder {
 public:
  explicit BookBuilder(std::vector<Fault>& faults) : faults_(faults) {}

  // Goes on without a title so that the other fields are checked too. The book is moved out, so a
  // builder serves for one list of fields.
  Book build(const std::vector<Field>& fields) {
    if (fields.empty() || fields.front().keyword != Keyword::kTitle) {
      fault(fields.empty() ? 1 : fields.front().line, "missing title (the book begins with a \"title:\" line)");
    }
    for (const Field& field : fields) take(field);
    // takeEnd has already closed the last chapter when there is an end field; closing it twice
    // would report a chapter without problems twice.
    if (fields.empty() || fields.back().keyword != Keyword::kEnd) closeChapter();  // the end is missing
    return std::move(book_);
  }

 private:
  void fault(int line, std::string message) { faults_.push_back({line, std::move(message)}); }

  void take(const Field& field) {
    switch (field.keyword) {
      case Keyword::kTitle: return takeTitle(field);
      case Keyword::kChapter: return takeChapter(field);
      case Keyword::kQuestion: return takeQuestion(field);
      case Keyword::kHint: return takeHint(field);
      case Keyword::kEnd: return takeEnd(field);
    }
  }

  void takeTitle(const Field& field) {
    if (titleSeen_) return fault(field.line, "a second \"title:\" line");
    titleSeen_ = true;
    const std::string& title = field.text;
    if (title.empty()) return fault(field.line, "empty title");
    if (auto blank = blankEndsFault("title", title)) fault(field.line, *blank);
    if (title.size() > kTitleWidth) {
      fault(field.line, "title of " + characters(title.size()) + " (at most " + std::to_string(kTitleWidth) + ")");
    }
    // The title is the first item of the list, so it keeps the same rules as laid-out text.
    if (auto text = textItemFault(title)) fault(field.line, "title " + *text);
    book_.title = title;
  }

  void takeChapter(const Field& field) {
    // Must run before the new chapter is pushed and chapterLine_ is changed, since it judges the
    // last chapter in the book and reports it on that line.
    closeChapter();
    ++chapterCount_;
    // Equality, not "greater than", reports the excess once, at the first chapter over the limit.
    if (chapterCount_ == kMaxCategories + 1) {
      fault(field.line, "more than " + std::to_string(kMaxCategories) + " chapters");
    }
    const std::string& name = field.text;
    if (name.empty()) fault(field.line, "empty chapter name");
    if (auto blank = blankEndsFault("chapter name", name)) fault(field.line, *blank);
    // The width that counts is that of the whole header item, not of the bare name.
    if (const std::size_t length = headerItem(name).size(); length > kItemWidth) {
      fault(field.line, "item of " + characters(length) + " (at most " + std::to_string(kItemWidth) + ")");
    }
    // The seeks find a chapter by its header item, so a second chapter of one name could never be shown.
    if (const auto earlier = chapterLines_.find(name); earlier != chapterLines_.end()) {
      fault(field.line, "chapter name " + quoted(name) + " already used on line " + std::to_string(earlier->second));
    } else {
      chapterLines_.emplace(name, field.line);
    }
    // Added even when the name is faulty, so that the problems below have a chapter to go to.
    book_.chapters.push_back({name, {}});
    chapterLine_ = field.line;
  }

  void takeQuestion(const Field& field) {
    closeQuestion();
    if (book_.chapters.empty()) fault(field.line, "\"question:\" before the first \"chapter:\"");
    // A question of blanks alone would be laid out to no items at all, without a fault from the
    // layout.
    if (field.text.find_first_not_of(' ') == std::string::npos) fault(field.line, "empty question");
    // Held until its hint comes. It is laid out only then, so a question without a hint gets no
    // layout faults.
    pendingQuestion_ = field;
  }

  void takeHint(const Field& field) {
    if (!pendingQuestion_) return fault(field.line, "\"hint:\" without a \"question:\" before it");
    // Both are laid out even where no chapter is open, so their faults are still reported; the
    // problem itself is then dropped.
    Problem problem{layOut(*pendingQuestion_), layOut(field)};
    pendingQuestion_.reset();
    if (!book_.chapters.empty()) book_.chapters.back().problems.push_back(std::move(problem));
  }

  void takeEnd(const Field& field) {
    closeChapter();
    if (chapterCount_ == 0) fault(field.line, "a book without chapters");
  }

  void closeQuestion() {
    if (pendingQuestion_) fault(pendingQuestion_->line, "\"question:\" without a \"hint:\" after it");
    pendingQuestion_.reset();
  }

  // The pending question goes first. If it was the chapter's only one, both faults appear: it has
  // no hint, and the chapter has no problems.
  void closeChapter() {
    closeQuestion();
    if (!book_.chapters.empty() && book_.chapters.back().problems.empty()) {
      fault(chapterLine_, "chapter " + quoted(book_.chapters.back().name) + " has no problems");
    }
  }

  std::vector<std::string> layOut(const Field& field) {
    Layout layout = layOutParagraph(field.text);
    for (std::string& message : layout.faults) fault(field.line, std::move(message));
    for (const std::string& item : layout.items) {
      // Items can be checked only after the layout, because the line breaks decide which word
      // begins an item: a harmless word in mid-paragraph may land at the front.
      if (auto text = textItemFault(item)) fault(field.line, *text);
    }
    return std::move(layout.items);
  }

  std::vector<Fault>& faults_;
  Book book_;
  bool titleSeen_ = false;
  int chapterCount_ = 0;
  int chapterLine_ = 0;
  std::map<std::string, int> chapterLines_;
  std::optional<Field> pendingQuestion_;
};

// ---- layout ----

std::size_t lengthWithSingleGaps(const std::vector<std::string_view>& words) {
  std::size_t length = words.size() - 1;
  for (const std::string_view word : words) length += word.size();
  return length;
}

std::string joinWithSingleGaps(const std::vector<std::string_view>& words) {
  std::string item;
  for (const std::string_view word : words) {
    if (!item.empty()) item += ' ';
    item += word;
  }
  return item;
}

// Every gap gets the same share of the blanks; the r left over go one each to the gaps
// floor((2k + 1) * gaps / (2r)), k = 0 .. r - 1: the middles of r equal stretches of the line.
std::string justify(const std::vector<std::string_view>& words) {
  const std::size_t gaps = words.size() - 1;
  std::size_t blanks = kItemWidth;
  for (const std::string_view word : words) blanks -= word.size();
  std::vector<std::size_t> gapWidth(gaps, blanks / gaps);
  const std::size_t leftOver = blanks % gaps;
  // With 13 blanks in 5 gaps each gets 2 and 3 are left over; they go to gaps 1*5/6 = 0, 3*5/6 = 2
  // and 5*5/6 = 4, giving widths 3, 2, 3, 2, 3. As fewer are left over than there are gaps, no gap
  // is chosen twice.
  for (std::size_t k = 0; k < leftOver; ++k) ++gapWidth[(2 * k + 1) * gaps / (2 * leftOver)];
  std::string item(words.front());
  for (std::size_t i = 0; i < gaps; ++i) {
    item.append(gapWidth[i], ' ');
    item += words[i + 1];
  }
  return item;
}

std::vector<std::vector<std::string_view>> fillLines(const std::vector<std::string_view>& words) {
  std::vector<std::vector<std::string_view>> lines;
  std::size_t length = 0;
  for (const std::string_view word : words) {
    // The 1 is the blank before the word. A word that fills the line exactly still goes on it.
    if (lines.empty() || length + 1 + word.size() > kItemWidth) {
      lines.push_back({word});
      length = word.size();
    } else {
      lines.back().push_back(word);
      length += 1 + word.size();
    }
  }
  return lines;
}

}  // namespace

Layout layOutParagraph(std::string_view text) {
  Layout layout;
  const std::vector<std::string_view> words = splitWords(text);
  for (const std::string_view word : words) {
    if (word.size() > kItemWidth) {
      layout.faults.push_back("word of " + characters(word.size()) + " does not fit in an item (at most " +
                              std::to_string(kItemWidth) + ")");
    }
  }
  // No items are given when a word is too long, so an item never exceeds kItemWidth. The loop
  // above has by then reported each such word.
  if (!layout.faults.empty()) return layout;
  const auto lines = fillLines(words);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    const bool last = i + 1 == lines.size();
    // A line that is already full needs no spreading. This also takes a single word of exactly
    // kItemWidth, which must not reach the one-word fault below.
    if (last || lengthWithSingleGaps(line) == kItemWidth) {
      layout.items.push_back(joinWithSingleGaps(line));
    } else if (line.size() == 1) {
      layout.faults.push_back("item " + quoted(line.front()) +
                              " of one word cannot be spread to " + std::to_string(kItemWidth) +
                              " characters (the next word does not fit after it)");
      // Kept despite the fault, so the caller can check its text as well.
      layout.items.emplace_back(line.front());
    } else {
      layout.items.push_back(justify(line));
    }
  }
  return layout;
}

Compiled compileBook(std::string_view source) {
  Compiled compiled;
  const std::vector<Field> fields = FieldReader(compiled.faults).read(source);
  compiled.book = BookBuilder(compiled.faults).build(fields);
  // The reader's faults all come before the builder's, so they need sorting by line. A stable sort
  // keeps the order of discovery within one line.
  std::stable_sort(compiled.faults.begin(), compiled.faults.end(),
                   [](const Fault& a, const Fault& b) { return a.line < b.line; });
  return compiled;
}

// A book of one chapter with one problem, of two question items and one hint item, gives 8 items:
// title, header, 2 of question, marker, hint, marker, end.
std::vector<std::string> bookItems(const Book& book) {
  std::vector<std::string> items{book.title};
  for (const Chapter& chapter : book.chapters) {
    items.push_back(headerItem(chapter.name));
    for (const Problem& problem : chapter.problems) {
      items.insert(items.end(), problem.question.begin(), problem.question.end());
      items.emplace_back(kQuestionEnd);
      items.insert(items.end(), problem.hint.begin(), problem.hint.end());
      items.emplace_back(kHintEnd);
    }
  }
  items.emplace_back(kEndItem);
  return items;
}

}  // namespace book_source
