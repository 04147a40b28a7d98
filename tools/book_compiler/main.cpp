// book_compiler: turns the hint book source (book/README.md) into the C++ item table of the program.
//
//   book_compiler SOURCE OUTPUT.cpp   write the table; on any fault, report and leave no OUTPUT.cpp
//   book_compiler --list SOURCE       the items, one a line
//   book_compiler --stats SOURCE      per chapter: problems, question items, hint items; then totals
//
// Faults go to stderr as "SOURCE:LINE: message", SOURCE as given; the exit status is then 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "book_source.h"

namespace {

using book_source::Book;

constexpr int kFaulty = 1;
constexpr int kUsage = 2;

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<Book> compileFile(const std::string& path) {
  const std::optional<std::string> source = readFile(path);
  if (!source) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  book_source::Compiled compiled = book_source::compileBook(*source);
  for (const book_source::Fault& fault : compiled.faults) {
    std::cerr << path << ':' << fault.line << ": " << fault.message << '\n';
  }
  if (!compiled.faults.empty()) return std::nullopt;
  return std::move(compiled.book);
}

// Every character is printable ASCII by now; only the quote and the backslash need escaping, and "?"
// so that no pair of them can be read as the start of a trigraph.
std::string cppLiteral(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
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
      << "}  // namespace\n\n"
      << "std::span<const HintItem> shippedBook() { return kItems; }\n";
  return out.str();
}

// Written beside the target and renamed over it, so that a failed run never leaves half a table.
int writeTable(const std::string& sourcePath, const std::string& outputPath) {
  std::error_code ignored;
  std::filesystem::remove(outputPath, ignored);
  const std::optional<Book> book = compileFile(sourcePath);
  if (!book) return kFaulty;
  const std::string temporary = outputPath + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << tableSource(*book, sourcePath);
    if (!out.flush()) {
      std::cerr << outputPath << ": cannot be written\n";
      std::filesystem::remove(temporary, ignored);
      return kFaulty;
    }
  }
  std::filesystem::rename(temporary, outputPath, ignored);
  if (ignored) {
    std::cerr << outputPath << ": cannot be written\n";
    std::filesystem::remove(temporary, ignored);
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
      chapterHints += problem.hint.size();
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
