/*
 * Reads a picture source into screen memory and writes screen memory back as a source. Reading
 * passes line by line through one Reader, which carries the open layer and its row count from line
 * to line and gathers faults instead of stopping at the first. Writing goes over the same memory
 * once per layer. Both directions share the layer names and the symbols for 00h and FFh, so a
 * change on one side needs its match on the other.
 */
#include "picture_source.h"

#include <algorithm>
#include <array>
#include <optional>

#include "screen/cp437.h"

namespace picture_source {
namespace {

constexpr int kLayerCount = 3;
constexpr std::array<std::string_view, kLayerCount> kLayerNames = {kTextLayer, kForegroundLayer,
                                                                   kBackgroundLayer};
constexpr std::string_view kDigits = "0123456789ABCDEF";

// One cell's column ruler, aligned with the cells of a row since '#' takes the place of the bar.
constexpr std::string_view kRuler =
    "#....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....8";

// Four digits up to U+FFFF and six above it: 'G' gives U+0047, while 1F600h starts at shift 20 and
// gives U+01F600.
std::string codePointName(char32_t c) {
  std::string name = "U+";
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) name += kDigits[(c >> shift) & 0xF];
  return name;
}

std::optional<std::uint8_t> characterOf(char32_t c) {
  if (c == kNullSymbol) return std::uint8_t{0x00};
  if (c == kNoBreakSymbol) return std::uint8_t{0xFF};
  return cp437FromUnicode(c);
}

std::string glyphOf(std::uint8_t byte) {
  if (byte == 0x00) return utf8Encode(kNullSymbol);
  if (byte == 0xFF) return utf8Encode(kNoBreakSymbol);
  return cp437Utf8(byte);
}

// The result never exceeds 15, which storeCell needs to fit it into half an attribute. Small
// letters are read too, though writePicture gives capitals.
std::optional<std::uint8_t> digitOf(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// Takes off the carriage return of a Windows line end as well, so that a row's last character is
// its bar. Blanks at the start stay, so an indented layer name is an unknown line.
std::string_view trimRight(std::string_view line) {
  const std::size_t end = line.find_last_not_of(" \t\r");
  return end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
}

class Reader {
 public:
  Picture read(std::string_view source) {
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < source.size()) {
      std::size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      readLine(++lineNumber, trimRight(source.substr(start, end - start)));
      start = end + 1;
    }
    finish(lineNumber);
    // A layer's row count is known only at its end; the report still reads top to bottom.
    std::stable_sort(picture_.faults.begin(), picture_.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    return std::move(picture_);
  }

 private:
  void readLine(int line, std::string_view text) {
    if (text.empty() || text.front() == kComment) return;
    if (text.front() == kRowBar) return readRow(line, text);
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (text == kLayerNames[layer]) return openLayer(line, layer);
    }
    fault(line, "unknown line (a layer name: text, foreground or background; a row between bars; or a "
                "comment after #)");
  }

  // The previous layer is closed first, while layer_ and rows_ still describe it. A repeated or
  // misplaced layer is opened all the same, so that its rows are checked and not each reported as
  // standing before a layer.
  void openLayer(int line, int layer) {
    closeLayer();
    if (seen_[layer]) {
      fault(line, "second " + std::string(kLayerNames[layer]) + " layer");
    } else if (layer != nextLayer()) {
      fault(line, std::string(kLayerNames[layer]) + " layer before the " +
                      std::string(kLayerNames[nextLayer()]) + " layer (the order is text, foreground, background)");
    }
    seen_[layer] = true;
    layer_ = layer;
    layerLine_ = line;
    rows_ = 0;
  }

  // Gives kLayerCount once all layers are seen. openLayer asks only while its own layer is unseen,
  // so there the result is a valid index.
  int nextLayer() const {
    int layer = 0;
    while (layer < kLayerCount && seen_[layer]) ++layer;
    return layer;
  }

  // Reports only missing rows; a surplus is reported by readRow at the row itself.
  void closeLayer() {
    if (layer_ < 0 || rows_ >= kScreenRows) return;
    fault(layerLine_, std::string(kLayerNames[layer_]) + " layer of " + std::to_string(rows_) + (rows_ == 1 ? " row (" : " rows (") +
                          std::to_string(kScreenRows) + " expected)");
  }

  // The last layer has no layer name after it to close it, so that happens here.
  void finish(int lastLine) {
    closeLayer();
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (!seen_[layer]) fault(lastLine, "no " + std::string(kLayerNames[layer]) + " layer");
    }
  }

  void readRow(int line, std::string_view text) {
    if (layer_ < 0) return fault(line, "row before the first layer name");
    // A row counts even when it proves faulty, so that later rows keep their places and the layer
    // is not called short as well.
    const int row = rows_++;
    // Only the 26th row is reported; those after it are dropped silently by the next line.
    if (row == kScreenRows) fault(line, "more than " + std::to_string(kScreenRows) + " rows in the layer");
    if (row >= kScreenRows) return;
    // A lone bar is both first and last character, so without the size test size() - 2 below would
    // wrap.
    if (text.size() < 2 || text.back() != kRowBar) return fault(line, "row without its closing bar");
    std::vector<char32_t> cells;
    const std::string_view inside = text.substr(1, text.size() - 2);
    // The whole row is decoded before any cell is stored, since its length in characters, not
    // bytes, must be known first.
    for (std::size_t at = 0; at < inside.size();) {
      const std::optional<Utf8Character> c = utf8Decode(inside.substr(at));
      if (!c) return fault(line, cellColumn(cells.size()), cellName(cells.size()) + "bytes that are no UTF-8");
      cells.push_back(c->codePoint);
      at += c->length;
    }
    if (cells.size() != kScreenColumns) {
      return fault(line, "row of " + std::to_string(cells.size()) + " cells (" + std::to_string(kScreenColumns) +
                             " expected)");
    }
    for (int column = 0; column < kScreenColumns; ++column) {
      // Stops at the row's first bad cell, so a row gives at most one fault.
      if (!storeCell(line, row, column, cells[column])) return;
    }
  }

  bool storeCell(int line, int row, int column, char32_t c) {
    const std::size_t at = cellOffset(row, column);
    const std::string place = cellName(static_cast<std::size_t>(column));
    if (layer_ == 0) {
      const std::optional<std::uint8_t> byte = characterOf(c);
      if (!byte) fault(line, cellColumn(column), place + codePointName(c) + " is no glyph of code page 437");
      if (byte) picture_.cells[at] = *byte;
      return byte.has_value();
    }
    const std::optional<std::uint8_t> digit = digitOf(c);
    if (!digit) fault(line, cellColumn(column), place + codePointName(c) + " is no hex digit (0-9, A-F)");
    // Each layer adds its own half to an attribute that starts at zero: foreground E and
    // background C give 0Eh | C0h = CEh.
    if (digit) picture_.cells[at + 1] |= static_cast<std::uint8_t>(layer_ == 1 ? *digit : *digit << 4);
    return digit.has_value();
  }

  void fault(int line, std::string message) { fault(line, 1, std::move(message)); }
  void fault(int line, int column, std::string message) {
    picture_.faults.push_back({line, column, std::move(message)});
  }
  // The row's cell `index` (from 0), as a fault names it and where it stands in the source line.
  static std::string cellName(std::size_t index) { return "cell " + std::to_string(index + 1) + ": "; }
  static int cellColumn(std::size_t index) { return static_cast<int>(index) + 2; }

  Picture picture_;
  std::array<bool, kLayerCount> seen_{};
  // -1 until the first layer name, which is how readRow knows a row came too early.
  int layer_ = -1;
  int layerLine_ = 0;
  int rows_ = 0;
};

// cellText gets the offset of a cell's character byte; the attribute is at the next one. The ruler
// starts with '#', so reading skips it as a comment.
template <typename CellText>
void writeLayer(std::string& out, std::string_view name, CellText cellText) {
  out += '\n';
  out += name;
  out += '\n';
  out += kRuler;
  out += '\n';
  for (int row = 0; row < kScreenRows; ++row) {
    out += kRowBar;
    for (int column = 0; column < kScreenColumns; ++column) out += cellText(cellOffset(row, column));
    out += kRowBar;
    out += '\n';
  }
}

}  // namespace

Picture readPicture(std::string_view source) { return Reader().read(source); }

std::string writePicture(const ScreenMemory& cells, const std::vector<std::string>& comments) {
  std::string out;
  for (const std::string& comment : comments) out += "# " + comment + '\n';
  writeLayer(out, kTextLayer, [&](std::size_t at) { return glyphOf(cells[at]); });
  writeLayer(out, kForegroundLayer, [&](std::size_t at) { return std::string(1, kDigits[cells[at + 1] & 0xF]); });
  writeLayer(out, kBackgroundLayer, [&](std::size_t at) { return std::string(1, kDigits[cells[at + 1] >> 4]); });
  return out;
}

}  // namespace picture_source
