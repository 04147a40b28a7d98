/*
 * Turns a terminfo string into bytes by one of two routes, chosen once in the constructor. A plain
 * string is cut into pieces that appendTo and length walk on each call; any other goes to the
 * terminfo library, whose answers are kept by parameter pair unless the string uses variables.
 * length has to take the same branches as appendTo, or its count would not match the bytes
 * written. The const methods change the kept answers, so two threads must not share an object
 * without a lock.
 */
#include "screen/terminal/prepared_capability.h"

#include <charconv>
#include <limits>
#include <utility>

#include "screen/terminal/terminfo.h"

namespace {

// "a$<5>b" becomes "ab"; a "$<" that no '>' follows is copied as it stands.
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

// A 32-bit int needs at most 11 characters, sign included, so to_chars has room enough and its
// error code is not looked at.
std::size_t decimalLength(int value) {
  char digits[16];
  return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

void appendDecimal(std::string& out, int value) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string expandCapability(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  return withoutPadding(terminfo::expand(capability, first, second));
}

PreparedCapability::PreparedCapability(std::string capability) : source_(std::move(capability)) {
  plain_ = parsePlain();
  if (!plain_) {
    // parsePlain may give up midway, so what it gathered until then is dropped.
    text_.clear();
    pieces_.clear();
    countsFromOne_ = false;
    // A plain search: "%%P" matches too, which costs the keeping but leaves the result right.
    keepsNothing_ = source_.find("%P") != std::string::npos || source_.find("%g") != std::string::npos;
  }
  for (const Piece& piece : pieces_) literalSize_ += piece.size;
}

// Reads the string as the plain form where it is one; false where the library must expand it. Padding
// is taken out as the expansion would have it taken out: only where it ends before the next parameter,
// so that the bytes it spans are the same before and after the expansion.
bool PreparedCapability::parsePlain() {
  const std::string& s = source_;
  // Piece holds 16-bit offsets, and text_ is never longer than the source, so below this limit the
  // casts lose nothing.
  if (s.size() > std::numeric_limits<std::uint16_t>::max()) return false;
  bool sawParameter = false;
  const auto addLiteral = [&](char c) {
    // Padding between two literals does not split a run, since text_ holds only what is kept.
    // "\E[%i%p1%d;%p2%dH" gives "\E[" at 0, parameter 1, ";" at 2, parameter 2 and "H" at 3.
    if (pieces_.empty() || pieces_.back().parameter != 0) {
      pieces_.push_back({static_cast<std::uint16_t>(text_.size()), 0, 0});
    }
    ++pieces_.back().size;
    text_.push_back(c);
  };
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '%') {
      if (i + 1 >= s.size()) return false;
      const char what = s[i + 1];
      if (what == '%') {
        addLiteral('%');
        i += 2;
      } else if (what == 'i' && !sawParameter) {
        // One flag serves all the pieces, so a %i that comes after a parameter is left to the
        // library.
        countsFromOne_ = true;
        i += 2;
      } else if (what == 'p' && i + 4 < s.size() && (s[i + 2] == '1' || s[i + 2] == '2') && s[i + 3] == '%' &&
                 s[i + 4] == 'd') {
        pieces_.push_back({0, 0, static_cast<std::uint8_t>(s[i + 2] - '0')});
        sawParameter = true;
        i += 5;
      } else {
        return false;
      }
      continue;
    }
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t close = s.find('>', i);
      if (close != std::string::npos) {
        // With no '%' left, find gives npos, which is not below close.
        if (s.find('%', i) < close) return false;
        i = close + 1;
        continue;
      }
    }
    addLiteral(s[i]);
    ++i;
  }
  return true;
}

void PreparedCapability::appendTo(std::string& out, int first, int second) const {
  if (source_.empty()) return;
  if (!plain_) {
    out += libraryExpansion(first, second);
    return;
  }
  const int step = countsFromOne_ ? 1 : 0;
  for (const Piece& piece : pieces_) {
    if (piece.parameter == 0) {
      out.append(text_, piece.start, piece.size);
    } else {
      appendDecimal(out, (piece.parameter == 1 ? first : second) + step);
    }
  }
}

std::size_t PreparedCapability::length(int first, int second) const {
  if (source_.empty()) return 0;
  if (!plain_) return libraryExpansion(first, second).size();
  const int step = countsFromOne_ ? 1 : 0;
  // For the string traced in parsePlain, with 4 and 9: 4 literal bytes, 1 for "5" and 2 for "10"
  // make 7.
  std::size_t size = literalSize_;
  for (const Piece& piece : pieces_) {
    if (piece.parameter != 0) size += decimalLength((piece.parameter == 1 ? first : second) + step);
  }
  return size;
}

std::string PreparedCapability::expand(int first, int second) const {
  std::string out;
  appendTo(out, first, second);
  return out;
}

// The reference into scratch_ holds only until the next call; one into kept_ outlasts later
// insertions.
const std::string& PreparedCapability::libraryExpansion(int first, int second) const {
  if (keepsNothing_) {
    scratch_ = expandCapability(source_, first, second);
    return scratch_;
  }
  // The inner casts stop a negative second from spreading its sign over first's half: (1, -1)
  // gives 0x00000001FFFFFFFF.
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32 |
                            static_cast<std::uint32_t>(second);
  auto found = kept_.find(key);
  if (found == kept_.end()) found = kept_.emplace(key, expandCapability(source_, first, second)).first;
  return found->second;
}
