#include "screen/terminal/key_decoder.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "screen/cp437.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Longer than any sequence a terminal sends for a key, a report or a paste mark: what grows past it is
// line noise or a paste broken off, and keeping it would cost memory and a scan per byte without end.
constexpr std::size_t kLongestSequence = 64;

bool isParameterByte(std::uint8_t c) { return c >= 0x20 && c <= 0x3F; }
bool isFinalByte(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// Where an escape sequence stands by the grammar of CSI (Esc [) and SS3 (Esc O) sequences: parameter
// and intermediate bytes, then one final byte.
enum class Form { kUnfinished, kComplete, kBroken, kOther };

struct FormAt {
  Form form;
  std::size_t end = 0;  // for kComplete: its length; for kBroken: where the breaking byte stands
};

FormAt controlSequenceForm(std::string_view bytes) {
  if (bytes.size() < 2) return {Form::kUnfinished};
  if (bytes[1] != '[' && bytes[1] != 'O') return {Form::kOther};
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (isParameterByte(c)) continue;
    if (isFinalByte(c)) return {Form::kComplete, i + 1};
    return {Form::kBroken, i};
  }
  return {Form::kUnfinished};
}

}  // namespace

std::vector<KeySequence> commonKeySequences() {
  std::vector<KeySequence> table;
  const auto add = [&table](std::string_view tail, Key key) {
    std::string sequence(1, '\x1b');
    table.push_back({sequence.append(tail), key});
  };
  const auto addNumbered = [&add](int number, Key key) {
    add(std::string("[").append(std::to_string(number)).append("~"), key);
  };
  // Cursor keys in normal and application mode; Home and End in their xterm, VT220 and rxvt forms.
  const std::array<std::pair<char, std::uint8_t>, 6> cursor = {{{'A', scan::kUp},
                                                                {'B', scan::kDown},
                                                                {'C', scan::kRight},
                                                                {'D', scan::kLeft},
                                                                {'H', scan::kHome},
                                                                {'F', scan::kEnd}}};
  for (const auto& [final, scanCode] : cursor) {
    add(std::string("[") + final, extendedKey(scanCode));
    add(std::string("O") + final, extendedKey(scanCode));
  }
  add("[1~", extendedKey(scan::kHome));
  add("[7~", extendedKey(scan::kHome));
  add("[4~", extendedKey(scan::kEnd));
  add("[8~", extendedKey(scan::kEnd));
  add("[2~", extendedKey(scan::kInsert));
  add("[3~", extendedKey(scan::kDelete));
  add("[5~", extendedKey(scan::kPageUp));
  add("[6~", extendedKey(scan::kPageDown));
  // F1 to F4 as SS3 P to S (xterm), CSI 11~ to 14~ (VT220, rxvt) and CSI [A to [E (the Linux console,
  // which has F5 there too); F5 to F12 as the VT220 numbers, which skip 16 and 22.
  for (int f = 1; f <= 4; ++f) {
    add(std::string("O") + static_cast<char>('P' + f - 1), functionKey(f));
    addNumbered(10 + f, functionKey(f));
  }
  for (int f = 1; f <= 5; ++f) add(std::string("[[") + static_cast<char>('A' + f - 1), functionKey(f));
  const std::array<int, 8> vt220 = {15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 5; f <= 12; ++f) addNumbered(vt220[f - 5], functionKey(f));
  return table;
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences, std::uint8_t eraseCharacter, bool utf8)
    : erase_(eraseCharacter), utf8_(utf8) {
  for (auto& sequence : sequences) {
    if (sequence.bytes.size() >= 2 && static_cast<std::uint8_t>(sequence.bytes[0]) == kEsc) {
      sequences_.push_back(std::move(sequence));
    }
  }
}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::vector<Key>& keys) {
  for (const std::uint8_t byte : bytes) feedByte(byte, keys);
}

void KeyDecoder::escapeTimedOut(std::vector<Key>& keys) {
  if (std::exchange(overlong_, false)) return;  // already dropped: what came of it stays unseen
  if (!escapePending()) return;
  const std::string pending = std::exchange(pending_, {});
  if (pending.size() == 2) {
    if (const auto alt = altKey(pending[1])) {
      keys.push_back(*alt);
      return;
    }
  }
  keys.push_back(kEscKey);
  for (std::size_t i = 1; i < pending.size(); ++i) plainByte(static_cast<std::uint8_t>(pending[i]), keys);
}

void KeyDecoder::feedByte(std::uint8_t byte, std::vector<Key>& keys) {
  if (overlong_) {
    overlongByte(byte, keys);
  } else if (!pending_.empty()) {
    pending_.push_back(static_cast<char>(byte));
    resolveEscape(keys);
  } else if (!utf8Pending_.empty()) {
    utf8Byte(byte, keys);
  } else {
    plainByte(byte, keys);
  }
}

void KeyDecoder::resolveEscape(std::vector<Key>& keys) {
  if (const KeySequence* known = exactSequence()) {
    keys.push_back(known->key);
    pending_.clear();
    return;
  }
  if (isPrefixOfSequence()) return;
  const FormAt at = controlSequenceForm(pending_);
  switch (at.form) {
    case Form::kUnfinished:
      if (pending_.size() >= kLongestSequence) {
        pending_.clear();
        overlong_ = true;
      }
      return;
    case Form::kComplete:
      abandonEscape(at.end, keys);  // a key this viewer has no use for: swallowed whole
      return;
    case Form::kBroken: abandonEscape(at.end, keys); return;
    case Form::kOther: break;
  }
  // Esc and one byte that starts no sequence: Alt with that key, or Esc followed by it.
  if (const auto alt = altKey(pending_[1])) {
    keys.push_back(*alt);
    abandonEscape(2, keys);
  } else {
    keys.push_back(kEscKey);
    abandonEscape(1, keys);
  }
}

// The rest of a sequence too long to keep goes the way of an unknown one: swallowed up to its final
// byte, and a byte that breaks it off counts on its own.
void KeyDecoder::overlongByte(std::uint8_t byte, std::vector<Key>& keys) {
  if (isParameterByte(byte)) return;
  overlong_ = false;
  if (!isFinalByte(byte)) feedByte(byte, keys);
}

// Drops the first `used` bytes of the pending sequence and decodes the rest afresh.
void KeyDecoder::abandonEscape(std::size_t used, std::vector<Key>& keys) {
  const std::string rest = pending_.substr(used);
  pending_.clear();
  for (const char c : rest) feedByte(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::plainByte(std::uint8_t byte, std::vector<Key>& keys) {
  const bool eraseIsControl = erase_ != 0 && (erase_ < 0x20 || erase_ == 0x7F);
  if (byte == kEsc) {
    pending_.push_back(static_cast<char>(byte));
  } else if (byte == 0x7F || byte == 0x08 || (eraseIsControl && byte == erase_)) {
    keys.push_back(kBackspaceKey);
  } else if (byte == 0x0A || byte == 0x0D) {
    keys.push_back(kEnterKey);
  } else if (byte == 0x00) {
    keys.push_back(extendedKey(scan::kCtrlAt));
  } else if (byte == code::kTab) {
    keys.push_back(kTabKey);
  } else if (byte < 0x80) {
    keys.push_back(characterKey(byte));
  } else if (utf8_) {
    utf8Byte(byte, keys);
  } else {
    character(byte, keys);
  }
}

void KeyDecoder::utf8Byte(std::uint8_t byte, std::vector<Key>& keys) {
  if (utf8Pending_.empty()) {
    utf8Length_ = utf8LengthOf(byte);
    if (utf8Length_ < 2) return;  // a byte that cannot start a character is dropped
  } else if ((byte & 0xC0) != 0x80) {
    utf8Pending_.clear();  // the character broke off: it is dropped, the new byte stands on its own
    feedByte(byte, keys);
    return;
  }
  utf8Pending_.push_back(static_cast<char>(byte));
  if (utf8Pending_.size() < utf8Length_) return;
  if (const auto decoded = utf8Decode(utf8Pending_)) character(decoded->codePoint, keys);
  utf8Pending_.clear();
}

// The glyphs of the bytes below 20h are not typed as those bytes: a pasted note or arrow would act
// as Enter, Backspace or Esc.
void KeyDecoder::character(char32_t codePoint, std::vector<Key>& keys) {
  const auto byte = cp437FromUnicode(codePoint);
  if (byte && *byte >= 0x20) keys.push_back(characterKey(*byte));
}

bool KeyDecoder::isPrefixOfSequence() const {
  for (const auto& sequence : sequences_) {
    if (sequence.bytes.size() > pending_.size() && sequence.bytes.starts_with(pending_)) return true;
  }
  return false;
}

const KeySequence* KeyDecoder::exactSequence() const {
  for (const auto& sequence : sequences_) {
    if (sequence.bytes == pending_) return &sequence;
  }
  return nullptr;
}
