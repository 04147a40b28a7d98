#include "screen/terminal/first_contact.h"

#include <algorithm>

#include "screen/cp437.h"

namespace {

// `paragraph` in lines of at most `width` characters, broken between words; a word longer than a line
// is broken where the line ends.
std::vector<std::string> wrapped(const std::string& paragraph, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < paragraph.size()) {
    std::size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    std::string word = paragraph.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    for (; word.size() > width; word.erase(0, width)) lines.push_back(word.substr(0, width));
    line = std::move(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

// A wording that fills the rows exactly is taken: only one that needs more gives way to the next.
std::vector<std::string> sizeNoticeLines(int rows, int columns) {
  const std::string needed = std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows);
  const std::string has = std::to_string(columns) + "x" + std::to_string(rows);
  const std::vector<std::string> wordings[] = {
      {"The viewer needs a terminal of " + needed + "; this one is " + has + ".",
       "Please enlarge the window. Ctrl+C quits."},
      {"Needs " + needed + ", has " + has + ".", "Enlarge the window.", "Ctrl+C quits."},
  };
  const auto width = static_cast<std::size_t>(std::max(1, columns));
  std::vector<std::string> lines;
  for (const auto& paragraphs : wordings) {
    lines.clear();
    for (const std::string& paragraph : paragraphs) {
      for (std::string& line : wrapped(paragraph, width)) lines.push_back(std::move(line));
    }
    if (lines.size() <= static_cast<std::size_t>(std::max(0, rows))) return lines;
  }
  lines.resize(static_cast<std::size_t>(std::max(0, rows)));  // the shorter wording, cut to the rows
  return lines;
}

int shellPromptRow(const ScreenMemory& cells, int cursorRow, int cursorColumn) {
  // Looked for from the bottom up, since it is asked after every update: the first row that shows
  // anything ends the search.
  int lowestShown = 0;
  for (int row = kScreenRows; row >= 1 && lowestShown == 0; --row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t at = cellOffset(row - 1, column);
      if (cp437Glyph(cells[at]) != U' ' || (cells[at + 1] & 0x70) != 0) {
        lowestShown = row;
        break;
      }
    }
  }
  return std::max(lowestShown + 1, cursorColumn == 1 ? cursorRow : cursorRow + 1);
}
