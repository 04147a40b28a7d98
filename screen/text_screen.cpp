/*
 * Carries out the PC text screen's operations on the cells, cursor and attribute held by the
 * current run's TextScreen. Output goes through characterOutput, which first settles an owed
 * scroll and then has outputByte act on each byte, as a control action or as a glyph. These writes
 * change only the cells in memory; updateDisplay hands them to the platform with the number of
 * scrolls since the last time. Keys and the break come from the platform, and a noted break or a
 * failure leaves by throwing a ProgramEnd, so code after such a call does not run.
 */
#include "screen/text_screen.h"

#include <algorithm>
#include <utility>

#include "screen/run_record.h"

// The fields of the text screen that only its operations change.
struct TextScreenFields {
  static Platform& platform() { return *textScreen().platform_; }
  static int& scrolledSinceUpdate() { return textScreen().scrolledSinceUpdate_; }
  static Platform::Clock::time_point& bellEnds() { return textScreen().bellEnds_; }
};

namespace {

Platform& platform() { return TextScreenFields::platform(); }

constexpr int kWindowBottom = kScrollWindowRows;
constexpr std::uint8_t kBlank = 0x20;
constexpr auto kBellLength = std::chrono::milliseconds(250);
constexpr std::size_t kLineLimit = 255;

constexpr char kBell = 0x07;
constexpr char kTab = 0x09;
constexpr char kLineFeed = 0x0A;
constexpr char kHome = 0x0B;
constexpr char kFormFeed = 0x0C;
constexpr char kReturn = 0x0D;
constexpr char kCursorRight = 0x1C;
constexpr char kCursorLeft = 0x1D;
constexpr char kCursorUp = 0x1E;
constexpr char kCursorDown = 0x1F;

// The screen of the run in progress, which every operation works on.
TextScreen& s() { return textScreen(); }

// Rows and columns count from 1 here but from 0 in cellOffset. The index is that of the character
// byte; its attribute is the next byte.
std::size_t cellIndex(int row, int column) { return cellOffset(row - 1, column - 1); }

// The blanks take the current attribute, so a background set beforehand also colours rows cleared
// or scrolled in later.
void blankRow(int row) {
  TextScreen& screen = s();
  for (int column = 1; column <= kScreenColumns; ++column) {
    screen.memory[cellIndex(row, column)] = kBlank;
    screen.memory[cellIndex(row, column) + 1] = screen.attribute;
  }
}

// Rows 2 to 24 move up by one and row 25 lies outside the copied range. The ranges overlap, which
// std::copy allows because the destination starts before the source. The cursor is left to the
// caller.
void scrollWindow() {
  std::copy(s().memory.begin() + kScreenRowBytes, s().memory.begin() + kWindowBottom * kScreenRowBytes,
            s().memory.begin());
  blankRow(kWindowBottom);
  ++TextScreenFields::scrolledSinceUpdate();
}

// A line end, and the move past column 80: from the bottom of the window or from row 25 it scrolls.
void nextLine() {
  if (s().cursorRow >= kWindowBottom) {
    scrollWindow();
    s().cursorRow = kWindowBottom;
  } else {
    ++s().cursorRow;
  }
  s().cursorColumn = 1;
}

// A wrap that would scroll on the call's last byte waits for the next output (or is forgotten by
// moveCursor); meanwhile the cursor stays on the cell just written.
void putGlyph(std::uint8_t byte, bool lastOfCall) {
  TextScreen& screen = s();
  const std::size_t at = cellIndex(screen.cursorRow, screen.cursorColumn);
  screen.memory[at] = byte;
  screen.memory[at + 1] = screen.attribute;
  if (screen.cursorColumn < kScreenColumns) {
    ++screen.cursorColumn;
  } else if (screen.cursorRow >= kWindowBottom && lastOfCall) {
    screen.scrollPending = true;
  } else {
    // Above row 24 a wrap needs no scroll, so it happens at once even on the last byte: after
    // column 80 of row 5 the cursor is at row 6, column 1.
    nextLine();
  }
}

// Writes blanks over the cells up to the next stop (columns 1, 9, 17, ...): eight from column 1,
// one from column 8. Only the final blank counts as the call's last byte, so a tab that fills row
// 24 also delays its scroll.
void tab(bool lastOfCall) {
  const int blanks = 8 - (s().cursorColumn - 1) % 8;
  for (int i = 1; i <= blanks; ++i) putGlyph(kBlank, lastOfCall && i == blanks);
}

// Never scrolls: in column 80 of row 24 or 25 the cursor stays put.
void cursorRight() {
  if (s().cursorColumn < kScreenColumns) {
    ++s().cursorColumn;
  } else if (s().cursorRow < kWindowBottom) {
    ++s().cursorRow;
    s().cursorColumn = 1;
  }
}

// From column 1 it goes back to column 80 of the row above, which eraseLast relies on to erase
// across a wrapped line.
void cursorLeft() {
  if (s().cursorColumn > 1) {
    --s().cursorColumn;
  } else if (s().cursorRow > 1) {
    --s().cursorRow;
    s().cursorColumn = kScreenColumns;
  }
}

void cursorUp() {
  if (s().cursorRow > 1) --s().cursorRow;
}

void cursorDown() {
  if (s().cursorRow < kWindowBottom) ++s().cursorRow;
}

// Returns without waiting; the end time is kept for waitForBell, and another bell replaces it.
void ringBell() {
  platform().bell();
  TextScreenFields::bellEnds() = platform().now() + kBellLength;
}

void outputByte(char byte, bool lastOfCall) {
  switch (byte) {
    case kBell: ringBell(); break;
    case kTab: tab(lastOfCall); break;
    case kLineFeed:
    // Either byte is a whole line end, so a CR LF pair advances two lines.
    case kReturn: nextLine(); break;
    case kHome: s().cursorRow = 1; s().cursorColumn = 1; break;
    case kFormFeed: clearScreen(); break;
    case kCursorRight: cursorRight(); break;
    case kCursorLeft: cursorLeft(); break;
    case kCursorUp: cursorUp(); break;
    case kCursorDown: cursorDown(); break;
    default: putGlyph(static_cast<std::uint8_t>(byte), lastOfCall);
  }
}

// The common path of every output. One call is one unit for the delayed scroll.
void characterOutput(std::string_view bytes) {
  if (bytes.empty()) return;
  if (s().scrollPending) {
    // The owed scroll comes before the first byte, whatever that byte is: a return after a full
    // row 24 scrolls twice and leaves an empty row. The flag is cleared first because the bytes
    // that follow may set it again.
    s().scrollPending = false;
    nextLine();
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) outputByte(bytes[i], i + 1 == bytes.size());
}

void waitForBell() {
  const Platform::Clock::time_point ends = TextScreenFields::bellEnds();
  if (platform().now() < ends) platform().sleepUntil(ends);
}

void breakTest() {
  platform().takePendingSignals();
  if (!platform().breakNoted()) return;
  platform().discardKeys();
  endProgram();
}

// Sign (blank or minus), digits, blank: the way the failure report writes its numbers.
std::string reportNumber(long long number) {
  // 5 becomes " 5 " and -3 becomes "-3 ".
  std::string digits = std::to_string(number < 0 ? -number : number);
  return (number < 0 ? "-" : " ") + digits + " ";
}

// The oldest key waiting, once the platform has taken in what input has come (pollInput never waits).
std::optional<Key> takeWaitingKey() {
  platform().pollInput();
  return platform().takeKey();
}

// The next key typed, waited for as long as it takes: the display is brought up to date first, and the
// break is tested all the while.
Key readKey() {
  updateDisplay();
  for (;;) {
    // Tested again after each sleep and before a key is taken, so a noted break wins over a
    // waiting key.
    breakTest();
    if (std::optional<Key> key = takeWaitingKey()) return *key;
    sleepUntilKey();
  }
}

// `line` must not be empty. Moves left, blanks the cell and moves left again; after a wrap to row
// 6, column 1, this ends on row 5, column 80.
void eraseLast(std::string& line) {
  line.pop_back();
  characterOutput("\x1D \x1D");
}

}  // namespace

TextScreen::TextScreen(Platform& platform) : platform_(&platform) {
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = kBlank;
    memory[i + 1] = attribute;
  }
}

TextScreen& textScreen() { return RunRecord<TextScreen>::current(); }

void clearScreen() {
  for (int row = 1; row <= kScreenRows; ++row) blankRow(row);
  s().cursorRow = 1;
  s().cursorColumn = 1;
  s().scrollPending = false;
}

void setColour(int foreground) {
  if (foreground < 0 || foreground > 31) reportFailure(kFailureBadArgument);
  const int blink = foreground >= 16 ? 0x80 : 0;
  // Keeps the background in bits 4 to 6: from attribute 17h, foreground 20 gives 10h | 80h | 04h =
  // 94h.
  s().attribute = static_cast<std::uint8_t>((s().attribute & 0x70) | blink | (foreground & 0x0F));
}

void setColour(int foreground, int background) {
  // Checked before the foreground is set, so a bad background leaves the attribute as it was.
  if (background < 0 || background > 15) reportFailure(kFailureBadArgument);
  setColour(foreground);
  // Keeps blink and foreground; background 12 becomes 4, stored as 40h.
  s().attribute = static_cast<std::uint8_t>((s().attribute & 0x8F) | ((background % 8) << 4));
}

void moveCursor(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    reportFailure(kFailureBadArgument);
  }
  s().cursorRow = row;
  s().cursorColumn = column;
  s().scrollPending = false;
}

void printText(std::string_view text) {
  breakTest();
  // At column 71 ten bytes fit (71 + 10 - 1 = 80) and eleven do not. With a scroll pending the
  // cursor still stands in column 80, but characterOutput will start a new line anyway, so a
  // return here would add an empty one.
  const bool fits = s().scrollPending || text.size() > kScreenColumns ||
                    s().cursorColumn + static_cast<int>(text.size()) - 1 <= kScreenColumns;
  if (!fits) characterOutput("\r");
  characterOutput(text);
}

void endLine() { characterOutput("\r"); }

void printNumberField(int number) {
  std::string field = std::to_string(number);
  if (field.size() < 4) field.insert(0, 4 - field.size(), ' ');
  // Number and blank go out as one text, so the line-fit rule keeps them together: 7 gives "   7
  // ".
  printText(field + " ");
}

std::string readLine(std::string_view prompt) {
  characterOutput(prompt);
  s().cursorVisible = true;
  std::string line;
  for (;;) {
    const Key key = readKey();
    if (key.code == code::kEnter) break;
    if (key.code == code::kBackspace || key == extendedKey(scan::kLeft)) {
      if (!line.empty()) eraseLast(line);
    } else if (key.code == code::kEsc) {
      while (!line.empty()) eraseLast(line);
    } else if (line.size() < kLineLimit) {
      line.push_back(static_cast<char>(key.code));
      // Each typed byte is a call of its own, so one echoed in column 80 of row 24 holds the
      // scroll back until the next output.
      characterOutput(std::string_view(&line.back(), 1));
    }
  }
  s().cursorVisible = false;
  endLine();
  return line;
}

std::string pollKey() {
  breakTest();
  const std::optional<Key> key = takeWaitingKey();
  if (!key) return {};
  if (key->code != 0) return std::string(1, static_cast<char>(key->code));
  // The braces build the string from a list of two characters, so the leading NUL is kept and the
  // length tells the two kinds of key apart.
  return std::string{'\0', static_cast<char>(key->scan)};
}

std::string toUpper(std::string_view text) {
  static constexpr std::pair<std::uint8_t, std::uint8_t> kAccented[] = {
      {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90}, {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80}};
  std::string upper(text);
  for (char& c : upper) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') c = static_cast<char>(byte - 0x20);
    for (const auto& [small, capital] : kAccented) {
      if (byte == small) c = static_cast<char>(capital);
    }
  }
  return upper;
}

void sleepUntilKey() { platform().sleepUntilKey(); }

FileRead readFile(const std::string& name, std::span<std::uint8_t> buffer) {
  return platform().readFile(name, buffer);
}

void updateDisplay() {
  int& scrolled = TextScreenFields::scrolledSinceUpdate();
  platform().present({s().memory, s().cursorRow, s().cursorColumn, s().cursorVisible, scrolled});
  scrolled = 0;
}

namespace {

[[noreturn]] void endProgramWith(ProgramEnd end) {
  waitForBell();
  // Set before the update, so the last picture presented shows the cursor even when the program
  // ends outside readLine.
  s().cursorVisible = true;
  updateDisplay();
  throw end;
}

void showFailureReport(int code, FailurePlace where) {
  waitForBell();
  // Set before the line end, so that a row scrolled in for the report is blank in 07h too.
  s().attribute = 0x07;
  endLine();
  characterOutput("Erreur" + reportNumber(code) + " au cpt-pgm :" + reportNumber(where.line()));
}

}  // namespace

// The program's end and its failure report (program_end.h), carried out on this screen.
void endProgram() { endProgramWith(ProgramEnd{}); }

void reportFailure(int code, FailurePlace where) {
  showFailureReport(code, where);
  endProgram();
}

// Shows the same report as reportFailure, but the ProgramEnd thrown also carries the file's name
// and the code.
void reportFileFailure(int code, const std::string& fileName, FailurePlace where) {
  showFailureReport(code, where);
  endProgramWith(ProgramEnd{0, fileName, code});
}
