// book_compiler: turns the hint book source (book/README.md) into the C++ item table of the program.
//
//   book_compiler SOURCE OUTPUT.cpp   write the table; on any fault, report and leave no OUTPUT.cpp
//   book_compiler --list SOURCE       the items, one a line
//   book_compiler --stats SOURCE      per chapter: problems, question items, hint items; then totals
//
// Faults go to stderr as "SOURCE:LINE:COLUMN: message", SOURCE as given; the exit status is then 1.
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "book/book_source.h"
#include "tools/tool_files.h"

namespace {

using book_source::Book;

constexpr int kFaulty = 1;
constexpr int kUsage = 2;

std::optional<Book> compileFile(const std::string& path) {
  const std::optional<std::string> source = tool_files::readWholeFile(path);
  if (!source) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  book_source::Reading reading = book_source::readBookSource(*source);
  tool_files::printFaults(std::cerr, path, std::span<const book_source::Fault>(reading.faults));
  if (reading.faultCount > reading.faults.size()) {
    std::cerr << path << ": " << reading.faultCount - reading.faults.size() << " more faults\n";
  }
  if (!reading.ok()) return std::nullopt;
  return std::move(reading.book);
}

// An item holds printable ASCII and code page 437's bytes 128 to 255: the quote and the backslash are
// escaped, "?" so that no pair of them can be read as the start of a trigraph, and the high bytes as
// three octal digits, which no following character can lengthen.
std::string cppLiteral(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      literal += '\\';
      literal += static_cast<char>('0' + (byte >> 6));
      literal += static_cast<char>('0' + ((byte >> 3) & 7));
      literal += static_cast<char>('0' + (byte & 7));
      continue;
    }
    if (c == '"' || c == '\\' || c == '?') literal += '\\';
    literal += c;
  }
  return literal + '"';
}

std::string tableSource(const Book& book, const std::string& sourceName) {
  const std::vector<std::string> items = book_source::bookItems(book);
  std::ostringstream out;
  out << "// Made by book_compiler from " << std::filesystem::path(sourceName).filename().string()
      << ". Edit the source, not this file.\n"
      << "#include <array>\n\n"
      << "#include \"book/shipped_book.h\"\n\n"
      << "namespace {\n\n"
      << "constexpr std::array<HintItem, " << items.size() << "> kItems{\n";
  for (const std::string& item : items) out << "    HintItem{" << cppLiteral(item) << "},\n";
  out << "};\n\n"
      << "constexpr std::array<std::string_view, " << book.pictures.size() << "> kPictures{\n";
  for (const book_source::PictureName& picture : book.pictures) {
    out << "    std::string_view{" << cppLiteral(picture.name) << "},\n";
  }
  out << "};\n\n"
      << "}  // namespace\n\n"
      << "std::span<const HintItem> shippedBook() { return kItems; }\n"
      << "std::span<const std::string_view> shippedPictures() { return kPictures; }\n";
  return out.str();
}

// On a fault the old table goes first, so that a failed run never leaves a table behind.
int writeTable(const std::string& sourcePath, const std::string& outputPath) {
  std::error_code ignored;
  std::filesystem::remove(outputPath, ignored);
  const std::optional<Book> book = compileFile(sourcePath);
  if (!book) return kFaulty;
  if (!tool_files::writeWholeFile(outputPath, tableSource(*book, sourcePath))) {
    std::cerr << outputPath << ": cannot be written\n";
    return kFaulty;
  }
  return 0;
}

int listItems(const std::string& sourcePath) {
  const std::optional<Book> book = compileFile(sourcePath);
  if (!book) return kFaulty;
  for (const std::string& item : book_source::bookItems(*book)) std::cout << item << '\n';
  return 0;
}

void printStatsRow(std::string_view name, std::size_t problems, std::size_t questions, std::size_t hints) {
  std::cout << std::left << std::setw(30) << name << std::right << std::setw(9) << problems << std::setw(16)
            << questions << std::setw(12) << hints << '\n';
}

int printStats(const std::string& sourcePath) {
  const std::optional<Book> book = compileFile(sourcePath);
  if (!book) return kFaulty;
  std::cout << "title: " << book->title << " (" << book->title.size() << " characters)\n";
  std::cout << std::left << std::setw(30) << "chapter" << std::right << std::setw(9) << "problems"
            << std::setw(16) << "question items" << std::setw(12) << "hint items" << '\n';
  std::size_t problems = 0, questions = 0, hints = 0;
  for (const book_source::Chapter& chapter : book->chapters) {
    std::size_t chapterQuestions = 0, chapterHints = 0;
    for (const book_source::Problem& problem : chapter.problems) {
      chapterQuestions += problem.question.size();
      for (const std::vector<std::string>& step : problem.hints) chapterHints += step.size();
    }
    printStatsRow(chapter.name, chapter.problems.size(), chapterQuestions, chapterHints);
    problems += chapter.problems.size();
    questions += chapterQuestions;
    hints += chapterHints;
  }
  printStatsRow("total (" + std::to_string(book->chapters.size()) + " chapters)", problems, questions, hints);
  return 0;
}

int usage() {
  std::cerr << "usage: book_compiler SOURCE OUTPUT.cpp\n"
               "       book_compiler --list SOURCE\n"
               "       book_compiler --stats SOURCE\n";
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string first = argv[1];
  const std::string second = argv[2];
  if (first == "--list") return listItems(second);
  if (first == "--stats") return printStats(second);
  if (first.starts_with("--")) return usage();
  return writeTable(first, second);
}
