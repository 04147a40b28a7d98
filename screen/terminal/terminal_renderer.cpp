#include "screen/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "screen/cp437.h"
#include "screen/pc_palette.h"

namespace {

// Cells the renderer writes again, unchanged, rather than move the cursor over them: a cursor address
// costs more than a few glyphs.
constexpr int kLongestRewrite = 3;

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

TerminalRenderer::PreparedCapabilities::PreparedCapabilities(const TerminalCapabilities& caps)
    : cursorAddress(caps.cursorAddress),
      cursorRightMany(caps.cursorRightMany),
      carriageReturn(caps.carriageReturn),
      cursorDown(caps.cursorDown),
      changeScrollRegion(caps.changeScrollRegion),
      scrollForward(caps.scrollForward),
      scrollForwardMany(caps.scrollForwardMany),
      clearScreen(caps.clearScreen),
      clearToLineEnd(caps.clearToLineEnd),
      eraseCharacters(caps.eraseCharacters),
      setForeground(caps.setForeground),
      setBackground(caps.setBackground),
      setForegroundPc(caps.setForegroundPc),
      setBackgroundPc(caps.setBackgroundPc),
      bold(caps.bold),
      blink(caps.blink),
      resetAttributes(caps.resetAttributes),
      cursorInvisible(caps.cursorInvisible),
      cursorNormal(caps.cursorNormal),
      bell(caps.bell),
      enterAlternate(caps.enterAlternate),
      exitAlternate(caps.exitAlternate),
      enableAlternate(caps.enableAlternate) {}

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, TextEncoding encoding)
    : caps_(std::move(capabilities)), prepared_(caps_) {
  const std::array<char, 128> alternates = alternateCharacters(caps_);
  for (int byte = 0; byte < 256; ++byte) {
    Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
    glyph = glyphFor(static_cast<std::uint8_t>(byte), encoding, alternates);
    usesAlternate_ = usesAlternate_ || glyph.alternate;
  }
  invalidate();
}

TerminalRenderer::Glyph::Glyph(std::string_view text, bool alternateSet) : alternate(alternateSet) {
  size = static_cast<std::uint8_t>(std::min(text.size(), data.size()));
  std::copy_n(text.begin(), size, data.begin());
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
  rowKnown_.fill(false);
  forgetCursor();
  attribute_ = kUnknown;
  cursorShown_ = kUnknown;
  alternate_ = kUnknown;
}

std::string TerminalRenderer::render(const ScreenUpdate& update, bool bell) {
  std::string out;
  renderInto(out, update, bell);
  return out;
}

void TerminalRenderer::renderInto(std::string& out, const ScreenUpdate& update, bool bell) {
  if (!cleared_) {
    prepared_.resetAttributes.appendTo(out);
    prepared_.clearScreen.appendTo(out);
    if (usesAlternate_) prepared_.enableAlternate.appendTo(out);
    attribute_ = kUnknown;
    alternate_ = kUnknown;
    forgetCursor();
    cleared_ = true;
  }
  const bool rowsKnown =
      std::all_of(rowKnown_.begin(), rowKnown_.begin() + kScrollWindowRows, [](bool known) { return known; });
  const bool canScroll =
      !caps_.changeScrollRegion.empty() && (!caps_.scrollForward.empty() || !caps_.scrollForwardMany.empty());
  if (update.scrolledLines >= 1 && update.scrolledLines < kScrollWindowRows && rowsKnown && canScroll) {
    scroll(update.scrolledLines, out);
  }
  for (int row = 0; row < kScreenRows; ++row) drawRow(update, row, out);
  placeCursor(update, out);
  if (bell) prepared_.bell.appendTo(out);
}

// Moves rows 1 to 24 up by `lines` within a scroll region, as the emulated screen did; the lines
// scrolled in hold whatever the terminal fills them with, so they count as unknown.
void TerminalRenderer::scroll(int lines, std::string& out) {
  prepared_.changeScrollRegion.appendTo(out, 0, kScrollWindowRows - 1);
  forgetCursor();  // setting the region homes the cursor on many terminals
  moveTo(kScrollWindowRows - 1, 0, out);
  if (lines > 1 && !caps_.scrollForwardMany.empty()) {
    prepared_.scrollForwardMany.appendTo(out, lines);
  } else {
    for (int i = 0; i < lines; ++i) prepared_.scrollForward.appendTo(out);
  }
  resetScrollRegion(out);
  forgetCursor();
  const auto rowStart = [](int row) { return static_cast<std::ptrdiff_t>(cellOffset(row, 0)); };
  std::copy(shadow_.begin() + rowStart(lines), shadow_.begin() + rowStart(kScrollWindowRows), shadow_.begin());
  std::copy(rowKnown_.begin() + lines, rowKnown_.begin() + kScrollWindowRows, rowKnown_.begin());
  std::fill(rowKnown_.begin() + (kScrollWindowRows - lines), rowKnown_.begin() + kScrollWindowRows, false);
}

void TerminalRenderer::resetScrollRegion(std::string& out) const {
  prepared_.changeScrollRegion.appendTo(out, 0, terminalRows_ - 1);
}

void TerminalRenderer::drawRow(const ScreenUpdate& update, int row, std::string& out) {
  const auto cellAt = [&](int column) {
    const std::size_t at = cellOffset(row, column);
    return std::pair<std::uint8_t, std::uint8_t>{update.cells[at], update.cells[at + 1]};
  };
  const std::size_t rowAt = cellOffset(row, 0);
  const std::uint8_t* cells = update.cells.data() + rowAt;
  const std::uint8_t* shown = shadow_.data() + rowAt;
  const bool known = rowKnown_[static_cast<std::size_t>(row)];
  if (known && std::memcmp(cells, shown, kScreenRowBytes) == 0) return;  // most rows of most updates
  for (int column = 0; column < kScreenColumns; ++column) {
    const auto [character, attribute] = cellAt(column);
    const std::size_t at = cellOffset(0, column);
    if (known && shown[at] == character && shown[at + 1] == attribute) continue;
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
        rewriteBytes += glyphs_[cellAt(between).first].size;
      }
      if (sameAttribute && rewriteBytes <= cheapestMove(row, column).length) {
        for (int between = cursorColumn_; between < column; ++between) {
          drawCell(row, between, cellAt(between).first, cellAt(between).second, out);
        }
      }
    }
    drawCell(row, column, character, attribute, out);
  }
  rowKnown_[static_cast<std::size_t>(row)] = true;  // every cell of it drawn or erased
}

// The number of blanks of one attribute, one that an erase reproduces, from `column` on; 0 when the
// terminal cannot erase that way. Without back colour erase the erased cells would take the
// terminal's own background; on a wider terminal an erase to the end of the line would reach past
// the screen.
int TerminalRenderer::blankRun(const ScreenUpdate& update, int row, int column) const {
  if (!caps_.backColourErase || terminalColumns_ != kScreenColumns) return 0;
  const auto at = [&](int c) { return cellOffset(row, c); };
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
  std::size_t eraseLength = 0;
  std::size_t cost = 0;
  if (toLineEnd) {
    eraseLength = prepared_.clearToLineEnd.length();
    cost = eraseLength;
  } else if (!caps_.eraseCharacters.empty()) {
    eraseLength = prepared_.eraseCharacters.length(length);
    // The cursor must then get past the erased cells, which writing them would have done.
    const PreparedCapability& past = caps_.cursorRightMany.empty() ? prepared_.cursorAddress : prepared_.cursorRightMany;
    cost = eraseLength + past.length(length);
  }
  if (eraseLength == 0 || cost >= static_cast<std::size_t>(length)) return false;
  const std::size_t at = cellOffset(row, column);
  moveTo(row, column, out);
  setAttribute(update.cells[at + 1], out);
  if (toLineEnd) {
    prepared_.clearToLineEnd.appendTo(out);
  } else {
    prepared_.eraseCharacters.appendTo(out, length);
  }
  std::copy_n(update.cells.begin() + static_cast<std::ptrdiff_t>(at), length * kCellBytes,
              shadow_.begin() + static_cast<std::ptrdiff_t>(at));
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
  const std::size_t at = cellOffset(row, column);
  shadow_[at] = character;
  shadow_[at + 1] = attribute;
  // Where a write into the last cell of the terminal would scroll it, that one cell stays undrawn.
  if (isBottomRightCorner(row, column) && caps_.autoMargins && !caps_.newlineGlitch) return;
  moveTo(row, column, out, true);
  setAttribute(attribute, out);
  const Glyph& glyph = glyphs_[character];
  selectCharacterSet(glyph.alternate, out);
  out += glyph.bytes();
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
  (alternate ? prepared_.enterAlternate : prepared_.exitAlternate).appendTo(out);
  alternate_ = static_cast<int>(alternate);
}

std::string TerminalRenderer::leaveAlternate() const {
  return usesAlternate_ ? prepared_.exitAlternate.expand() : std::string();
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
  appendMove(cheapestMove(row, column), row, column, out);
  cursorRow_ = row;
  cursorColumn_ = column;
  wrapPending_ = false;
}

// The shortest way there: a cursor address, a move to the right along the row, or a carriage return
// and a line feed to the start of the next row (which cannot scroll, the row being on the terminal).
// Only the lengths are worked out here: the bytes of the move chosen are written by appendMove.
TerminalRenderer::Move TerminalRenderer::cheapestMove(int row, int column) const {
  Move best{MoveKind::kAddress, prepared_.cursorAddress.length(row, column)};
  if (wrapPending_ || cursorRow_ == kUnknown || cursorColumn_ == kUnknown) return best;
  const auto consider = [&](MoveKind kind, std::size_t length) {
    if (length != 0 && length < best.length) best = {kind, length};
  };
  if (row == cursorRow_ && column > cursorColumn_ && !caps_.cursorRightMany.empty()) {
    consider(MoveKind::kRight, prepared_.cursorRightMany.length(column - cursorColumn_));
  }
  if (row == cursorRow_ + 1 && column == 0 && row < terminalRows_ && !caps_.carriageReturn.empty() &&
      !caps_.cursorDown.empty()) {
    consider(MoveKind::kNextRow, prepared_.carriageReturn.length() + prepared_.cursorDown.length());
  }
  return best;
}

void TerminalRenderer::appendMove(const Move& move, int row, int column, std::string& out) const {
  switch (move.kind) {
    case MoveKind::kAddress:
      prepared_.cursorAddress.appendTo(out, row, column);
      return;
    case MoveKind::kRight:
      prepared_.cursorRightMany.appendTo(out, column - cursorColumn_);
      return;
    case MoveKind::kNextRow:
      prepared_.carriageReturn.appendTo(out);
      prepared_.cursorDown.appendTo(out);
      return;
  }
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
    prepared_.resetAttributes.appendTo(out);
    alternate_ = kUnknown;  // a reset may also leave the alternate character set
  }
  const bool foregroundChanged = reset || (attribute_ & 0x0F) != foreground;
  const bool backgroundChanged = reset || ((attribute_ >> 4) & 0x07) != background;
  const int brightStep = brightAsBold() ? 0 : (foreground & 0x08);
  if (caps_.trueColour) {
    out += trueColourSgr(foregroundChanged ? foreground : -1, backgroundChanged ? background : -1);
  } else if (caps_.colours >= 8 && !caps_.setForeground.empty()) {
    if (foregroundChanged) prepared_.setForeground.appendTo(out, ansiColour(foreground) + brightStep);
    if (backgroundChanged) prepared_.setBackground.appendTo(out, ansiColour(background));
  } else if (caps_.colours >= 8 && !caps_.setForegroundPc.empty()) {
    if (foregroundChanged) prepared_.setForegroundPc.appendTo(out, (foreground & 0x07) + brightStep);
    if (backgroundChanged) prepared_.setBackgroundPc.appendTo(out, background);
  }
  if (wantsBold(attribute) && (reset || !wantsBold(attribute_))) prepared_.bold.appendTo(out);
  if (wantsBlink(attribute) && (reset || !wantsBlink(attribute_))) prepared_.blink.appendTo(out);
  attribute_ = attribute;
}

void TerminalRenderer::placeCursor(const ScreenUpdate& update, std::string& out) {
  if (update.cursorVisible) {
    moveTo(update.cursorRow - 1, update.cursorColumn - 1, out);
    if (cursorShown_ != 1) prepared_.cursorNormal.appendTo(out);
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    prepared_.cursorInvisible.appendTo(out);
    cursorShown_ = 0;
  }
}

std::string TerminalRenderer::renderSizeNotice(const std::vector<std::string>& lines) {
  invalidate();
  std::string out = prepared_.resetAttributes.expand();
  prepared_.clearScreen.appendTo(out);
  selectCharacterSet(false, out);
  prepared_.cursorInvisible.appendTo(out);
  const int rows = std::min(static_cast<int>(lines.size()), terminalRows_);
  for (int row = 0; row < rows; ++row) {
    std::string line = lines[static_cast<std::size_t>(row)];
    if (static_cast<int>(line.size()) == terminalColumns_ && isBottomRightCorner(row, terminalColumns_ - 1) &&
        caps_.autoMargins && !caps_.newlineGlitch) {
      line.pop_back();  // the terminal's last cell would scroll it
    }
    prepared_.cursorAddress.appendTo(out, row, 0);
    out += line;
  }
  cursorShown_ = 0;
  return out;
}

std::string TerminalRenderer::renderRelease(int row) {
  std::string out = leaveAlternate();
  prepared_.resetAttributes.appendTo(out);
  resetScrollRegion(out);
  out += cursorToRow(row);
  prepared_.cursorNormal.appendTo(out);
  invalidate();
  return out;
}

std::string TerminalRenderer::renderEmergencyRelease(int row) const {
  std::string out = leaveAlternate();
  prepared_.resetAttributes.appendTo(out);
  out += cursorToRow(row);
  prepared_.cursorNormal.appendTo(out);
  return out;
}

// Column 1 of `row`; a row below the terminal's last scrolls it up to make room.
std::string TerminalRenderer::cursorToRow(int row) const {
  const int target = std::min(row, terminalRows_);
  std::string out = prepared_.cursorAddress.expand(target - 1, 0);
  for (int below = target; below < row; ++below) {
    if (caps_.scrollForward.empty()) {
      out += '\n';
    } else {
      prepared_.scrollForward.appendTo(out);
    }
  }
  return out;
}
