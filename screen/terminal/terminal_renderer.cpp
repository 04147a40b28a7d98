#include "screen/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "screen/cp437.h"
#include "screen/pc_palette.h"
#include "screen/terminal/terminfo.h"

namespace {

// Cells the renderer writes again, unchanged, rather than move the cursor over them: a cursor address
// costs more than a few glyphs.
constexpr int kLongestRewrite = 3;

std::string withoutPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const auto close = text.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The terminal's character for each VT100 line-drawing letter that its acsc lists; 0 for the rest,
// and for all of them where the set cannot be entered and left. A control byte is never taken: it
// would act on any terminal that is not quite the one described.
std::array<char, 128> alternateCharacters(const TerminalCapabilities& caps) {
  std::array<char, 128> characters{};
  if (caps.enterAlternate.empty() || caps.exitAlternate.empty()) return characters;
  const std::string& pairs = caps.alternateCharacters;
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto name = static_cast<unsigned char>(pairs[i]);
    const auto shown = static_cast<unsigned char>(pairs[i + 1]);
    if (name < characters.size() && shown >= 0x20 && shown != 0x7F) characters[name] = pairs[i + 1];
  }
  return characters;
}

// The SGR sequence that sets the PC colours `foreground` and `background` (-1: left as they are) as
// 24-bit colours; empty when both are left.
std::string trueColourSgr(int foreground, int background) {
  std::string parameters;
  const auto add = [&](const char* which, int pc) {
    if (pc < 0) return;
    const PcColour& colour = kPcPalette[static_cast<std::size_t>(pc)];
    if (!parameters.empty()) parameters += ';';
    parameters += std::string(which) + ";2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) +
                  ";" + std::to_string(colour.blue);
  };
  add("38", foreground);
  add("48", background);
  return parameters.empty() ? std::string() : "\x1b[" + parameters + "m";
}

}  // namespace

TextEncoding encodingOfCodeset(std::string_view codeset) {
  if (codeset == "UTF-8") return TextEncoding::kUtf8;
  if (codeset == "ISO-8859-1") return TextEncoding::kLatin1;
  if (codeset == "ISO-8859-15") return TextEncoding::kLatin9;
  return TextEncoding::kAscii;
}

int ansiColour(int pcColour) {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pcColour & 7)];
}

std::string expandCapability(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  return withoutPadding(terminfo::expand(capability, first, second));
}

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, TextEncoding encoding)
    : caps_(std::move(capabilities)) {
  const std::array<char, 128> alternates = alternateCharacters(caps_);
  for (int byte = 0; byte < 256; ++byte) {
    Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
    glyph = glyphFor(static_cast<std::uint8_t>(byte), encoding, alternates);
    usesAlternate_ = usesAlternate_ || glyph.alternate;
  }
  invalidate();
}

// A Latin-1 letter needs no switch of character set, so it comes before a line-drawing character.
TerminalRenderer::Glyph TerminalRenderer::glyphFor(std::uint8_t character, TextEncoding encoding,
                                                   const std::array<char, 128>& alternates) {
  if (encoding == TextEncoding::kUtf8) return {cp437Utf8(character), false};
  const bool latin = encoding == TextEncoding::kLatin1 || encoding == TextEncoding::kLatin9;
  if (const auto letter = latin ? cp437Latin1(character, encoding == TextEncoding::kLatin9) : std::nullopt) {
    return {std::string(1, *letter), false};
  }
  if (const auto name = cp437Alternate(character); name && alternates[static_cast<std::size_t>(*name)] != 0) {
    return {std::string(1, alternates[static_cast<std::size_t>(*name)]), true};
  }
  return {std::string(1, cp437Ascii(character)), false};
}

void TerminalRenderer::setTerminalSize(int rows, int columns) {
  terminalRows_ = rows;
  terminalColumns_ = columns;
}

void TerminalRenderer::invalidate() {
  cleared_ = false;
  shadow_.fill(kUnknown);
  forgetCursor();
  attribute_ = kUnknown;
  cursorShown_ = kUnknown;
  alternate_ = kUnknown;
}

std::string TerminalRenderer::render(const ScreenUpdate& update, bool bell) {
  std::string out;
  if (!cleared_) {
    out += expandCapability(caps_.resetAttributes);
    out += expandCapability(caps_.clearScreen);
    if (usesAlternate_) out += expandCapability(caps_.enableAlternate);
    attribute_ = kUnknown;
    alternate_ = kUnknown;
    forgetCursor();
    cleared_ = true;
  }
  const bool rowsKnown = std::none_of(shadow_.begin(), shadow_.begin() + (kScreenRows - 1) * kScreenColumns,
                                      [](int cell) { return cell == kUnknown; });
  const bool canScroll =
      !caps_.changeScrollRegion.empty() && (!caps_.scrollForward.empty() || !caps_.scrollForwardMany.empty());
  if (update.scrolledLines >= 1 && update.scrolledLines < kScreenRows - 1 && rowsKnown && canScroll) {
    scroll(update.scrolledLines, out);
  }
  for (int row = 0; row < kScreenRows; ++row) drawRow(update, row, out);
  placeCursor(update, out);
  if (bell) out += expandCapability(caps_.bell);
  return out;
}

// Moves rows 1 to 24 up by `lines` within a scroll region, as the emulated screen did; the lines
// scrolled in hold whatever the terminal fills them with, so they count as unknown.
void TerminalRenderer::scroll(int lines, std::string& out) {
  constexpr int kWindowRows = kScreenRows - 1;
  out += expandCapability(caps_.changeScrollRegion, 0, kWindowRows - 1);
  forgetCursor();  // setting the region homes the cursor on many terminals
  moveTo(kWindowRows - 1, 0, out);
  if (lines > 1 && !caps_.scrollForwardMany.empty()) {
    out += expandCapability(caps_.scrollForwardMany, lines);
  } else {
    for (int i = 0; i < lines; ++i) out += expandCapability(caps_.scrollForward);
  }
  resetScrollRegion(out);
  forgetCursor();
  const auto rowStart = [](int row) { return row * kScreenColumns; };
  std::copy(shadow_.begin() + rowStart(lines), shadow_.begin() + rowStart(kWindowRows), shadow_.begin());
  std::fill(shadow_.begin() + rowStart(kWindowRows - lines), shadow_.begin() + rowStart(kWindowRows),
            kUnknown);
}

void TerminalRenderer::resetScrollRegion(std::string& out) const {
  out += expandCapability(caps_.changeScrollRegion, 0, terminalRows_ - 1);
}

void TerminalRenderer::drawRow(const ScreenUpdate& update, int row, std::string& out) {
  const auto cellAt = [&](int column) {
    const auto at = static_cast<std::size_t>((row * kScreenColumns + column) * 2);
    return std::pair<std::uint8_t, std::uint8_t>{update.cells[at], update.cells[at + 1]};
  };
  const auto shadowOf = [&](int column) { return shadow_[static_cast<std::size_t>(row * kScreenColumns + column)]; };
  for (int column = 0; column < kScreenColumns; ++column) {
    const auto [character, attribute] = cellAt(column);
    if (shadowOf(column) == (character | attribute << 8)) continue;
    if (const int run = blankRun(update, row, column); run > 0 && eraseBlanks(update, row, column, run, out)) {
      column += run - 1;
      continue;
    }
    // A short run of unchanged cells in the current attribute can be cheaper to write again than to
    // jump over.
    const int gap = column - cursorColumn_;
    if (cursorRow_ == row && gap > 0 && gap <= kLongestRewrite) {
      bool sameAttribute = true;
      std::size_t rewriteBytes = 0;
      for (int between = cursorColumn_; between < column; ++between) {
        sameAttribute = sameAttribute && cellAt(between).second == attribute_;
        rewriteBytes += glyphs_[cellAt(between).first].bytes.size();
      }
      if (sameAttribute && rewriteBytes <= cheapestMove(row, column).size()) {
        for (int between = cursorColumn_; between < column; ++between) {
          drawCell(row, between, cellAt(between).first, cellAt(between).second, out);
        }
      }
    }
    drawCell(row, column, character, attribute, out);
  }
}

// The number of blanks of one attribute, one that an erase reproduces, from `column` on; 0 when the
// terminal cannot erase that way. Without back colour erase the erased cells would take the
// terminal's own background; on a wider terminal an erase to the end of the line would reach past
// the screen.
int TerminalRenderer::blankRun(const ScreenUpdate& update, int row, int column) const {
  if (!caps_.backColourErase || terminalColumns_ != kScreenColumns) return 0;
  const auto at = [&](int c) { return static_cast<std::size_t>((row * kScreenColumns + c) * 2); };
  const std::uint8_t attribute = update.cells[at(column) + 1];
  if (!erasesAlike(attribute)) return 0;
  int end = column;
  while (end < kScreenColumns && cp437Glyph(update.cells[at(end)]) == U' ' && update.cells[at(end) + 1] == attribute) {
    ++end;
  }
  return end - column;
}

// Erases the `length` blanks from `column` on where that takes fewer bytes than writing them; the
// cursor stays at `column`. False when they are better written.
bool TerminalRenderer::eraseBlanks(const ScreenUpdate& update, int row, int column, int length,
                                   std::string& out) {
  const bool toLineEnd = column + length == kScreenColumns && !caps_.clearToLineEnd.empty();
  std::string erase;
  std::size_t cost = 0;
  if (toLineEnd) {
    erase = expandCapability(caps_.clearToLineEnd);
    cost = erase.size();
  } else if (!caps_.eraseCharacters.empty()) {
    erase = expandCapability(caps_.eraseCharacters, length);
    // The cursor must then get past the erased cells, which writing them would have done.
    cost = erase.size() + expandCapability(caps_.cursorRightMany.empty() ? caps_.cursorAddress : caps_.cursorRightMany,
                                           length)
                              .size();
  }
  if (erase.empty() || cost >= static_cast<std::size_t>(length)) return false;
  const auto at = static_cast<std::size_t>((row * kScreenColumns + column) * 2);
  moveTo(row, column, out);
  setAttribute(update.cells[at + 1], out);
  out += erase;
  for (int cell = column; cell < column + length; ++cell) {
    const auto index = static_cast<std::size_t>(row * kScreenColumns + cell);
    shadow_[index] = update.cells[index * 2] | update.cells[index * 2 + 1] << 8;
  }
  return true;
}

// Whether an erase in `attribute` leaves cells that show it: erased cells take the colours but neither
// blink nor bold (which stands for the bright colours where only eight exist).
bool TerminalRenderer::erasesAlike(std::uint8_t attribute) const {
  return (attribute & 0x80) == 0 && !(brightAsBold() && (attribute & 0x08) != 0);
}

// Where only eight colours exist, bold stands for the bright ones.
bool TerminalRenderer::brightAsBold() const { return !caps_.trueColour && caps_.colours < 16; }

void TerminalRenderer::drawCell(int row, int column, std::uint8_t character, std::uint8_t attribute,
                                std::string& out) {
  shadow_[static_cast<std::size_t>(row * kScreenColumns + column)] = character | attribute << 8;
  // Where a write into the last cell of the terminal would scroll it, that one cell stays undrawn.
  if (isBottomRightCorner(row, column) && caps_.autoMargins && !caps_.newlineGlitch) return;
  moveTo(row, column, out, true);
  setAttribute(attribute, out);
  const Glyph& glyph = glyphs_[character];
  selectCharacterSet(glyph.alternate, out);
  out += glyph.bytes;
  wrapPending_ = false;
  ++cursorColumn_;
  if (cursorColumn_ < terminalColumns_) return;
  // Past the last column, a terminal with automatic margins puts the next glyph at the start of the
  // next row (at once, or with that glyph where it has the newline glitch): no move is needed there.
  // Nothing else may rely on that position, and below the last row it would scroll.
  forgetCursor();
  if (caps_.autoMargins && row + 1 < terminalRows_) {
    cursorRow_ = row + 1;
    cursorColumn_ = 0;
    wrapPending_ = true;
  }
}

void TerminalRenderer::selectCharacterSet(bool alternate, std::string& out) {
  if (!usesAlternate_ || alternate_ == static_cast<int>(alternate)) return;
  out += expandCapability(alternate ? caps_.enterAlternate : caps_.exitAlternate);
  alternate_ = static_cast<int>(alternate);
}

std::string TerminalRenderer::leaveAlternate() const {
  return usesAlternate_ ? expandCapability(caps_.exitAlternate) : std::string();
}

void TerminalRenderer::forgetCursor() {
  cursorRow_ = cursorColumn_ = kUnknown;
  wrapPending_ = false;
}

bool TerminalRenderer::isBottomRightCorner(int row, int column) const {
  return row == terminalRows_ - 1 && column == terminalColumns_ - 1;
}

void TerminalRenderer::moveTo(int row, int column, std::string& out, bool forGlyph) {
  if (cursorRow_ == row && cursorColumn_ == column && (forGlyph || !wrapPending_)) return;
  out += cheapestMove(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
  wrapPending_ = false;
}

// The shortest way there: a cursor address, a move to the right along the row, or a carriage return
// and a line feed to the start of the next row (which cannot scroll, the row being on the terminal).
std::string TerminalRenderer::cheapestMove(int row, int column) const {
  std::string best = expandCapability(caps_.cursorAddress, row, column);
  if (wrapPending_ || cursorRow_ == kUnknown || cursorColumn_ == kUnknown) return best;
  const auto consider = [&](std::string move) {
    if (!move.empty() && move.size() < best.size()) best = std::move(move);
  };
  if (row == cursorRow_ && column > cursorColumn_ && !caps_.cursorRightMany.empty()) {
    consider(expandCapability(caps_.cursorRightMany, column - cursorColumn_));
  }
  if (row == cursorRow_ + 1 && column == 0 && row < terminalRows_ && !caps_.carriageReturn.empty() &&
      !caps_.cursorDown.empty()) {
    consider(expandCapability(caps_.carriageReturn) + expandCapability(caps_.cursorDown));
  }
  return best;
}

void TerminalRenderer::setAttribute(std::uint8_t attribute, std::string& out) {
  if (attribute_ == attribute) return;
  const auto wantsBold = [&](int a) { return brightAsBold() && (a & 0x08) != 0; };
  const auto wantsBlink = [](int a) { return (a & 0x80) != 0; };
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool reset = attribute_ == kUnknown || (wantsBold(attribute_) && !wantsBold(attribute)) ||
                     (wantsBlink(attribute_) && !wantsBlink(attribute));
  if (reset) {
    out += expandCapability(caps_.resetAttributes);
    alternate_ = kUnknown;  // a reset may also leave the alternate character set
  }
  const bool foregroundChanged = reset || (attribute_ & 0x0F) != foreground;
  const bool backgroundChanged = reset || ((attribute_ >> 4) & 0x07) != background;
  const int brightStep = brightAsBold() ? 0 : (foreground & 0x08);
  if (caps_.trueColour) {
    out += trueColourSgr(foregroundChanged ? foreground : -1, backgroundChanged ? background : -1);
  } else if (caps_.colours >= 8 && !caps_.setForeground.empty()) {
    if (foregroundChanged) out += expandCapability(caps_.setForeground, ansiColour(foreground) + brightStep);
    if (backgroundChanged) out += expandCapability(caps_.setBackground, ansiColour(background));
  } else if (caps_.colours >= 8 && !caps_.setForegroundPc.empty()) {
    if (foregroundChanged) out += expandCapability(caps_.setForegroundPc, (foreground & 0x07) + brightStep);
    if (backgroundChanged) out += expandCapability(caps_.setBackgroundPc, background);
  }
  if (wantsBold(attribute) && (reset || !wantsBold(attribute_))) out += expandCapability(caps_.bold);
  if (wantsBlink(attribute) && (reset || !wantsBlink(attribute_))) out += expandCapability(caps_.blink);
  attribute_ = attribute;
}

void TerminalRenderer::placeCursor(const ScreenUpdate& update, std::string& out) {
  if (update.cursorVisible) {
    moveTo(update.cursorRow - 1, update.cursorColumn - 1, out);
    if (cursorShown_ != 1) out += expandCapability(caps_.cursorNormal);
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    out += expandCapability(caps_.cursorInvisible);
    cursorShown_ = 0;
  }
}

std::string TerminalRenderer::renderSizeNotice(const std::vector<std::string>& lines) {
  invalidate();
  std::string out = expandCapability(caps_.resetAttributes) + expandCapability(caps_.clearScreen);
  selectCharacterSet(false, out);
  out += expandCapability(caps_.cursorInvisible);
  const int rows = std::min(static_cast<int>(lines.size()), terminalRows_);
  for (int row = 0; row < rows; ++row) {
    std::string line = lines[static_cast<std::size_t>(row)];
    if (static_cast<int>(line.size()) == terminalColumns_ && isBottomRightCorner(row, terminalColumns_ - 1) &&
        caps_.autoMargins && !caps_.newlineGlitch) {
      line.pop_back();  // the terminal's last cell would scroll it
    }
    out += expandCapability(caps_.cursorAddress, row, 0) + line;
  }
  cursorShown_ = 0;
  return out;
}

std::string TerminalRenderer::renderRelease(int row) {
  std::string out = leaveAlternate() + expandCapability(caps_.resetAttributes);
  resetScrollRegion(out);
  out += cursorToRow(row) + expandCapability(caps_.cursorNormal);
  invalidate();
  return out;
}

std::string TerminalRenderer::renderEmergencyRelease(int row) const {
  return leaveAlternate() + expandCapability(caps_.resetAttributes) + cursorToRow(row) +
         expandCapability(caps_.cursorNormal);
}

// Column 1 of `row`; a row below the terminal's last scrolls it up to make room.
std::string TerminalRenderer::cursorToRow(int row) const {
  const int target = std::min(row, terminalRows_);
  std::string out = expandCapability(caps_.cursorAddress, target - 1, 0);
  for (int below = target; below < row; ++below) {
    out += caps_.scrollForward.empty() ? std::string("\n") : expandCapability(caps_.scrollForward);
  }
  return out;
}
