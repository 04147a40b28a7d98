// The in-memory side of the web page's equivalence test: runs the viewer with the shipped book and
// pictures on MemoryPlatform, typing one script of a key script table (key_scripts.txt) a key at a
// time, and prints as JSON the screen as last presented after every key, as the page's hook reports
// it. Run from the folder that holds the pictures, whose files the platform holds as the page holds
// its own:
//
//   memory_screens TABLE SCRIPT     one script's steps: {"steps": [{key, cells, cursorRow, ...}, ...]}
//   memory_screens TABLE SCRIPT BOOK   the same on the book BOOK read by the book's reader, run from its
//                                      folder, which holds its pictures (as a page that opened it has)
//   memory_screens --glyphs         the code point of each byte's glyph (cp437.h), the page's truth too
//
// A key is typed only when the program waits for one with none waiting, as the test types on the page
// only once the page has settled; the browser's keys (browser_keys.h) reach the program as they would
// from the page, and a keystroke that gives no key leaves a step with the screen unchanged.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_source.h"
#include "screen/cp437.h"
#include "screen/memory_platform.h"
#include "screen/run_program.h"
#include "screen/web/browser_keys.h"
#include "viewer/program.h"

namespace {

// A key of the notation (described in key_scripts.txt), with the event fields it stands for.
struct ScriptKey {
  std::string token, key, code;
  bool ctrl = false, alt = false, shift = false, meta = false;
};

struct BadTable {
  std::string message;
};

const char* const kNamedKeys[] = {"Enter", "Backspace", "Tab", "Escape", "ArrowLeft", "ArrowUp",
                                  "ArrowRight", "ArrowDown", "Home", "End", "PageUp", "PageDown",
                                  "Insert", "Delete", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                                  "F9", "F10", "F11", "F12"};

// The US layout's symbol keys: unshifted and shifted character, and their code.
struct SymbolKey {
  char plain, shifted;
  const char* code;
};
const SymbolKey kSymbolKeys[] = {
    {'`', '~', "Backquote"}, {'-', '_', "Minus"}, {'=', '+', "Equal"}, {'[', '{', "BracketLeft"},
    {']', '}', "BracketRight"}, {'\\', '|', "Backslash"}, {';', ':', "Semicolon"}, {'\'', '"', "Quote"},
    {',', '<', "Comma"}, {'.', '>', "Period"}, {'/', '?', "Slash"}, {'1', '!', "Digit1"},
    {'2', '@', "Digit2"}, {'3', '#', "Digit3"}, {'4', '$', "Digit4"}, {'5', '%', "Digit5"},
    {'6', '^', "Digit6"}, {'7', '&', "Digit7"}, {'8', '*', "Digit8"}, {'9', '(', "Digit9"},
    {'0', ')', "Digit0"}};

bool isNamedKey(const std::string& name) {
  for (const char* named : kNamedKeys) {
    if (name == named) return true;
  }
  return false;
}

std::size_t codePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// The code and implied Shift of a one-character key, as a US keyboard types it.
void deriveCode(ScriptKey& key) {
  const std::string& k = key.key;
  if (k.size() != 1) return;  // a character beyond ASCII: no code unless the token gives one
  const char c = k[0];
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    key.code = std::string("Key") + static_cast<char>(c & ~0x20);
    key.shift = key.shift || (c >= 'A' && c <= 'Z');
    return;
  }
  if (c == ' ') key.code = "Space";
  for (const SymbolKey& symbol : kSymbolKeys) {
    if (c != symbol.plain && c != symbol.shifted) continue;
    key.code = symbol.code;
    key.shift = key.shift || c == symbol.shifted;
  }
}

ScriptKey parseKey(const std::string& token) {
  ScriptKey key;
  key.token = token;
  std::string rest = token;
  const std::pair<const char*, bool ScriptKey::*> modifiers[] = {
      {"Ctrl+", &ScriptKey::ctrl}, {"Alt+", &ScriptKey::alt}, {"Shift+", &ScriptKey::shift},
      {"Meta+", &ScriptKey::meta}};
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, flag] : modifiers) {
      const std::string p = prefix;
      if (rest.size() > p.size() && rest.compare(0, p.size(), p) == 0) {
        key.*flag = found = true;
        rest.erase(0, p.size());
      }
    }
  }
  std::string code;
  bool codeGiven = false;
  if (const std::size_t at = rest.rfind('@'); at != std::string::npos && at > 0) {
    code = rest.substr(at + 1);
    rest.erase(at);
    codeGiven = true;
  }
  if (rest == "Space") rest = " ";
  if (codePoints(rest) != 1 && !isNamedKey(rest)) throw BadTable{"\"" + token + "\" is no key of the notation"};
  key.key = rest;
  if (isNamedKey(rest)) key.code = rest;
  else deriveCode(key);
  if (codeGiven) key.code = code;
  return key;
}

// The keys of the script named `name` in the table at `path`.
std::vector<ScriptKey> readScript(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  if (!file) throw BadTable{path + ": cannot be read"};
  std::vector<ScriptKey> keys;
  bool inScript = false, found = false, anyScript = false;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word && word[0] != '#';) tokens.push_back(word);
    if (tokens.empty()) continue;
    if (tokens[0] == "script") {
      if (tokens.size() != 2) throw BadTable{path + ":" + std::to_string(number) + ": \"script\" takes one name"};
      inScript = tokens[1] == name;
      found = found || inScript;
      anyScript = true;
      continue;
    }
    if (!anyScript) throw BadTable{path + ":" + std::to_string(number) + ": keys before the first \"script\" line"};
    for (const std::string& token : tokens) {
      ScriptKey key = parseKey(token);
      if (inScript) keys.push_back(key);
    }
  }
  if (!found) throw BadTable{path + ": no script named \"" + name + "\""};
  return keys;
}

struct Step {
  std::string token;  // empty for the first screen
  ScreenMemory cells;
  int cursorRow, cursorColumn;
  bool cursorVisible;
  bool ended = false;
  int exitStatus = 0;
};

// Types the next key of the script each time the program waits with nothing waiting, and records the
// screen it waited on.
class SteppingPlatform : public MemoryPlatform {
 public:
  explicit SteppingPlatform(std::vector<ScriptKey> keys) : keys_(std::move(keys)) {}

  void sleepUntilKey() override {
    if (!breakNoted() && keysWaiting() == 0) typeNextKey();
    MemoryPlatform::sleepUntilKey();
  }

  // The screen as last presented, reached after `token`.
  void record(std::string token) {
    steps_.push_back({std::move(token), lastPresented(), lastCursorRow(), lastCursorColumn(),
                      lastCursorVisible()});
  }

  std::vector<Step>& steps() { return steps_; }
  const std::string& lastToken() const { return lastToken_; }

 private:
  void typeNextKey() {
    record(lastToken_);
    while (next_ < keys_.size()) {
      const ScriptKey& key = keys_[next_++];
      lastToken_ = key.token;
      const BrowserKeyOutcome outcome =
          browserKey({key.key, key.code, key.ctrl, key.alt, key.shift, key.meta});
      if (outcome.kind == BrowserKeyKind::kKey) return typeKey(outcome.key);
      if (outcome.kind == BrowserKeyKind::kBreak) return typeBreak();
      record(lastToken_);  // the browser's own, or swallowed: the program sees nothing
    }
  }

  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  std::string lastToken_;
  std::vector<Step> steps_;
};

std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

void printSteps(const std::vector<Step>& steps) {
  std::cout << "{\"steps\": [\n";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    std::cout << "{\"key\": " << (i == 0 ? "null" : jsonString(step.token)) << ", \"cells\": [";
    for (std::size_t b = 0; b < step.cells.size(); ++b) std::cout << (b ? "," : "") << int(step.cells[b]);
    std::cout << "], \"cursorRow\": " << step.cursorRow << ", \"cursorColumn\": " << step.cursorColumn
              << ", \"cursorVisible\": " << (step.cursorVisible ? "true" : "false")
              << ", \"ended\": " << (step.ended ? "true" : "false")
              << ", \"exitStatus\": " << (step.ended ? std::to_string(step.exitStatus) : "null") << "}"
              << (i + 1 < steps.size() ? ",\n" : "\n");
  }
  std::cout << "]}\n";
}

std::string readSource(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw BadTable{path + ": cannot be read"};
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void printGlyphs() {
  std::cout << "[";
  for (int byte = 0; byte < 256; ++byte) {
    std::cout << (byte ? "," : "") << static_cast<unsigned long>(cp437Glyph(static_cast<std::uint8_t>(byte)));
  }
  std::cout << "]\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--glyphs") {
    printGlyphs();
    return 0;
  }
  if (argc != 3 && argc != 4) {
    std::cerr << "Usage: memory_screens TABLE SCRIPT [BOOK] (run from the pictures' folder), or memory_screens --glyphs\n";
    return 2;
  }
  try {
    SteppingPlatform platform(readScript(argv[1], argv[2]));
    platform.holdFolder(".");
    std::optional<book_source::BookItems> items;
    ViewerBook book = shippedViewerBook();
    if (argc == 4) {
      const book_source::Reading reading = book_source::readBookSource(readSource(argv[3]));
      if (!reading.ok()) throw BadTable{std::string(argv[3]) + ": a book with faults"};
      items.emplace(reading.book);
      book = {items->view(), {}};
      for (const book_source::PictureName& picture : reading.book.pictures) book.pictures.push_back(picture.name);
    }
    try {
      const int exitStatus = runProgram(platform, viewerProgram(book)).exitCode;
      platform.record(platform.lastToken());
      platform.steps().back().ended = true;
      platform.steps().back().exitStatus = exitStatus;
    } catch (const ScriptExhausted&) {
      // The script ran out while the program waits: its last screen is recorded.
    }
    printSteps(platform.steps());
  } catch (const BadTable& bad) {
    std::cerr << bad.message << "\n";
    return 2;
  }
  return 0;
}
