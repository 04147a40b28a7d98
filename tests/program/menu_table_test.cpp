// The table of what the menu makes of a typed line, as the manual page and the README give it, typed
// into the real program in a pseudo-terminal: what either document claims is what a player meets, and
// the two documents hold the same examples. A change to the menu's reading, or to a table, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_expectations.h"
#include "support/pty_terminal.h"

namespace {

constexpr const char* kMenuPrompt = "Please enter selection: ";
constexpr const char* kBrowserPrompt = "Your selection: ";

// One typed line and what the table says it gives: "chapter N", "leaves" or "the menu again".
using Example = std::pair<std::string, std::string>;

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size()) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A table cell of the manual page as it reads: font changes dropped, \- a minus, \e a backslash. Any
// other escape is one this reader does not know, and fails rather than be typed as it stands.
std::string unescaped(const std::string& cell) {
  std::string text;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] != '\\') {
      text += cell[i];
      continue;
    }
    const char escape = i + 1 < cell.size() ? cell[i + 1] : '\0';
    if (escape == 'f' && i + 2 < cell.size()) {
      i += 2;
    } else if (escape == '-' || escape == 'e') {
      text += escape == '-' ? '-' : '\\';
      ++i;
    } else {
      ADD_FAILURE() << "an escape this test cannot read in the manual page's table: " << cell;
      return text;
    }
  }
  return text;
}

// The rows of the manual page's one table (.TS to .TE), its cells parted by "@", after its options,
// its format lines and its heading.
std::vector<Example> manualPageExamples() {
  std::vector<Example> examples;
  const std::vector<std::string> page = lines(fileText(MANUAL_PAGE));
  std::size_t i = 0;
  while (i < page.size() && page[i] != ".TS") ++i;
  EXPECT_LT(i, page.size()) << "no table in the manual page";
  ++i;
  EXPECT_TRUE(i < page.size() && page[i] == "tab(@);") << "the table's cells are parted by @";
  while (i < page.size() && !page[i].ends_with('.')) ++i;
  ++i;
  if (i >= page.size()) return examples;
  const std::vector<std::string> heading = split(page[i], "@");
  EXPECT_TRUE(heading.size() >= 2 && heading[0] == "typed" && heading[1] == "gives") << page[i];
  for (++i; i < page.size() && page[i] != ".TE"; ++i) {
    if (page[i] == "_") continue;
    const std::vector<std::string> cells = split(page[i], "@");
    EXPECT_GE(cells.size(), 2u) << page[i];
    if (cells.size() < 2) continue;
    for (const std::string& typed : split(unescaped(cells[0]), ", ")) {
      examples.emplace_back(typed, unescaped(cells[1]));
    }
  }
  return examples;
}

// The rows of the README's table headed "| typed | gives |": every `...` of the first cell an example.
std::vector<Example> readmeExamples() {
  std::vector<Example> examples;
  const std::vector<std::string> readme = lines(fileText(README));
  std::size_t i = 0;
  while (i < readme.size() && !readme[i].starts_with("| typed | gives |")) ++i;
  EXPECT_LT(i, readme.size()) << "no table of typed lines in the README";
  for (i += 2; i < readme.size() && readme[i].starts_with("| "); ++i) {
    const std::vector<std::string> cells = split(readme[i].substr(2), " | ");
    EXPECT_GE(cells.size(), 2u) << readme[i];
    if (cells.size() < 2) continue;
    const std::vector<std::string> quoted = split(cells[0], "`");
    for (std::size_t k = 1; k < quoted.size(); k += 2) examples.emplace_back(quoted[k], trimmed(cells[1]));
  }
  return examples;
}

// The first words of each chapter's first question in the book's source, by chapter number from 1:
// what the chapter's first screen shows, and no other chapter's.
std::vector<std::string> chapterOpenings() {
  std::vector<std::string> openings;
  bool awaitingQuestion = false;
  for (const std::string& line : lines(fileText(HINTS_SOURCE))) {
    if (line.starts_with("chapter:")) awaitingQuestion = true;
    if (awaitingQuestion && line.starts_with("question: ")) {
      const std::vector<std::string> words = split(line.substr(10), " ");
      std::string opening;
      for (std::size_t w = 0; w < words.size() && w < 4; ++w) opening += (w > 0 ? " " : "") + words[w];
      openings.push_back(opening);
      awaitingQuestion = false;
    }
  }
  return openings;
}

std::optional<int> chapterNamed(const std::string& gives) {
  if (!gives.starts_with("chapter ")) return std::nullopt;
  return std::stoi(gives.substr(8));
}

PtyOptions viewer() {
  PtyOptions options;
  options.program = HINTVIEW;
  options.workingDirectory = HINTVIEW_PICTURES;
  return options;
}

// The title screen and the two pictures, a key each, to the menu's prompt.
void goToMenu(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
  for (int key = 0; key < 3; ++key) ASSERT_TRUE(terminal.sendForNextScreen(" ")) << "key " << key;
  ASSERT_EQ(trimmed(terminal.rowText(terminal.cursor().first)), trimmed(kMenuPrompt)) << terminal.screenText();
}

// The screen's rows below the last one that shows `typed` after the menu's prompt: what the line brought.
std::string shownAfter(const PtyTerminal& terminal, const std::string& typed) {
  const std::string echoed = kMenuPrompt + typed;
  int row = terminal.rows();
  while (row > 0 && trimmed(terminal.rowText(row)) != trimmed(echoed)) --row;
  std::string text;
  if (row == 0) return text;
  for (++row; row <= terminal.rows(); ++row) text += terminal.rowText(row) + "\n";
  return text;
}

TEST(MenuTable, TheManualPageAndTheReadmeGiveTheSameExamples) {
  const std::vector<Example> manual = manualPageExamples();
  EXPECT_EQ(readmeExamples(), manual);
  for (const char* typed : {"3abc", "2.9", "&H3", "1e0", "-1", "&HFFFF", "2.5", "0"}) {
    bool found = false;
    for (const Example& example : manual) found = found || example.first == typed;
    EXPECT_TRUE(found) << typed << " is no example of the manual page's table";
  }
}

TEST(MenuTable, EachExampleOfTheManualPageDoesWhatItSays) {
  const std::vector<std::string> openings = chapterOpenings();
  ASSERT_GE(openings.size(), 5u) << "the book's chapters were not found";
  PtyTerminal staying(viewer());
  goToMenu(staying);
  for (const auto& [typed, gives] : manualPageExamples()) {
    SCOPED_TRACE("typed \"" + typed + "\", which gives " + gives);
    if (gives == "leaves") {
      PtyTerminal leaving(viewer());
      goToMenu(leaving);
      leaving.send(typed + "\r");
      EXPECT_TRUE(exitedWith(leaving.waitForExit(), 0)) << leaving.screenText();
      continue;
    }
    ASSERT_TRUE(staying.sendForNextScreen(typed + "\r")) << staying.screenText();
    const std::string shown = shownAfter(staying, typed);
    const std::string atCursor = trimmed(staying.rowText(staying.cursor().first));
    if (const std::optional<int> chapter = chapterNamed(gives)) {
      ASSERT_GE(*chapter, 1);
      ASSERT_LE(*chapter, static_cast<int>(openings.size()));
      EXPECT_EQ(atCursor, trimmed(kBrowserPrompt)) << staying.screenText();
      for (std::size_t other = 0; other < openings.size(); ++other) {
        const bool wanted = static_cast<int>(other) + 1 == *chapter;
        EXPECT_EQ(shown.find(openings[other]) != std::string::npos, wanted)
            << "chapter " << other + 1 << " (\"" << openings[other] << "\")\n" << staying.screenText();
      }
      ASSERT_TRUE(staying.sendForNextScreen("c\r")) << staying.screenText();
      ASSERT_EQ(trimmed(staying.rowText(staying.cursor().first)), trimmed(kMenuPrompt)) << staying.screenText();
    } else {
      EXPECT_EQ(gives, "the menu again") << "what the table says is none of chapter N, leaves, the menu again";
      EXPECT_EQ(atCursor, trimmed(kMenuPrompt)) << staying.screenText();
      EXPECT_EQ(shown.find("Problem:"), std::string::npos) << staying.screenText();
    }
  }
  staying.send("x\r");
  EXPECT_TRUE(exitedWith(staying.waitForExit(), 0));
}

}  // namespace
