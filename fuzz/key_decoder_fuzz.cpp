// The terminal's key decoder on arbitrary input, cut anywhere, with the Esc wait running out at
// arbitrary points, UTF-8 on and off. The first byte chooses between two readings of the input:
//   - raw bytes: every key is a character code alone or 00h with a known scan code; the cuts between
//     reads change nothing; after a last time-out nothing is pending and a plain letter is a letter;
//   - a string of keys (escape sequences of the table, Alt with a letter, a lone Esc, controls,
//     characters) and of bytes that are none (sequences no entry knows, whole or broken off, invalid
//     UTF-8), encoded as a terminal sends them and cut anywhere: exactly those keys come back; a
//     sequence far longer than any real one is swallowed like an unknown one, or dropped at the time-out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/terminal/key_decoder.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

const std::vector<KeySequence>& table() {
  static const std::vector<KeySequence> sequences = commonKeySequences();
  return sequences;
}

const std::set<std::uint8_t>& knownScanCodes() {
  static const std::set<std::uint8_t> codes = [] {
    std::set<std::uint8_t> all = {scan::kCtrlAt};
    for (const KeySequence& sequence : table()) all.insert(sequence.key.scan);
    for (int c = 0; c < 256; ++c) {
      if (const auto alt = altKey(static_cast<char>(c))) all.insert(alt->scan);
    }
    return all;
  }();
  return codes;
}

std::string describe(const std::vector<Key>& keys) {
  std::string text;
  char buffer[16];
  for (const Key& key : keys) {
    std::snprintf(buffer, sizeof buffer, " %02X/%02X", key.code, key.scan);
    text += buffer;
  }
  return text;
}

std::string hex(const std::string& bytes) {
  std::string text;
  char buffer[8];
  for (const char c : bytes) {
    std::snprintf(buffer, sizeof buffer, " %02X", static_cast<std::uint8_t>(c));
    text += buffer;
  }
  return text;
}

void checkKeys(const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    const bool character = key.code != 0 && key.scan == 0;
    const bool named = key == kEnterKey || key == kBackspaceKey || key == kEscKey || key == kTabKey;
    const bool extended = key.code == 0 && knownScanCodes().count(key.scan) != 0;
    check(character || named || extended,
          "a key is one character byte, a named key, or 00h and a known scan code");
  }
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One piece of input between two Esc time-outs, fed in cuts of arbitrary length.
void feedInCuts(KeyDecoder& decoder, const std::string& bytes, FuzzedDataProvider& input,
                std::vector<Key>& keys) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(1, bytes.size() - at);
    decoder.feed(bytesOf(bytes.substr(at, cut)), keys);
    at += cut;
  }
}

void checkSettled(KeyDecoder& decoder) {
  check(!decoder.escapePending(), "nothing pending after the last time-out");
  std::vector<Key> keys;
  decoder.feed(bytesOf("q"), keys);
  check(keys.size() == 1 && keys[0] == Key{'q', 0}, "a letter after the end is that letter");
}

void rawBytes(FuzzedDataProvider& input, bool utf8, std::uint8_t erase) {
  KeyDecoder cut(table(), erase, utf8);
  KeyDecoder whole(table(), erase, utf8);
  std::vector<Key> cutKeys, wholeKeys;
  while (input.remaining_bytes() > 0) {
    const std::string piece = input.ConsumeRandomLengthString(64);
    feedInCuts(cut, piece, input, cutKeys);
    whole.feed(bytesOf(piece), wholeKeys);
    cut.escapeTimedOut(cutKeys);
    whole.escapeTimedOut(wholeKeys);
  }
  checkKeys(cutKeys);
  check(cutKeys == wholeKeys, "where the reads were cut changes nothing");
  checkSettled(cut);
}

// --- A string of keys as a terminal sends them ---

struct Token {
  std::string bytes;
  std::vector<Key> keys;  // what the decoder must give for them
  bool needsTimeOut = false;  // a lone Esc is the Esc key only once the wait has run out
};

Key firstEntryFor(const std::string& bytes) {
  for (const KeySequence& sequence : table()) {
    if (sequence.bytes == bytes) return sequence.key;
  }
  std::abort();
}

bool startsSequence(const std::string& bytes) {
  for (const KeySequence& sequence : table()) {
    if (sequence.bytes.size() > bytes.size() && sequence.bytes.starts_with(bytes)) return true;
  }
  return false;
}

Key controlKey(std::uint8_t byte, std::uint8_t erase) {
  const bool eraseIsControl = erase != 0 && (erase < 0x20 || erase == 0x7F);
  if (byte == 0x7F || byte == 0x08 || (eraseIsControl && byte == erase)) return {0x08, 0x0E};
  if (byte == 0x0A || byte == 0x0D) return {0x0D, 0x1C};
  if (byte == 0x09) return {0x09, 0x0F};
  if (byte == 0x00) return {0, scan::kCtrlAt};
  return {byte, 0};
}

bool meetsAnEntryOnTheWay(const std::string& bytes) {
  for (std::size_t length = 2; length <= bytes.size(); ++length) {
    for (const KeySequence& sequence : table()) {
      if (sequence.bytes == bytes.substr(0, length)) return true;
    }
  }
  return false;
}

// A CSI or SS3 sequence that no entry knows, whole (swallowed) or broken off by a control byte (which
// then counts on its own).
Token unknownSequence(FuzzedDataProvider& input, std::uint8_t erase) {
  std::string bytes = input.ConsumeBool() ? "\x1b[" : "\x1bO";
  const int parameters = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < parameters; ++i) {
    bytes.push_back(static_cast<char>(input.ConsumeIntegralInRange(0x20, 0x3F)));
  }
  std::vector<Key> keys;
  if (input.ConsumeBool()) {
    bytes.push_back(static_cast<char>(input.ConsumeIntegralInRange(0x40, 0x7E)));
  } else {
    auto control = static_cast<std::uint8_t>(input.ConsumeIntegralInRange(0x00, 0x1F));
    if (control == 0x1B) control = 0x0D;
    bytes.push_back(static_cast<char>(control));
    keys.push_back(controlKey(control, erase));
  }
  // One that an entry begins with waits for the rest of that entry instead.
  if (meetsAnEntryOnTheWay(bytes) || startsSequence(bytes)) return {"z", {Key{'z', 0}}};
  return {bytes, keys};
}

// An unknown CSI sequence of hundreds to thousands of parameter bytes, longer than the decoder keeps:
// swallowed up to its final byte, broken off by a control byte (which counts), or cut by the Esc wait
// running out (nothing at all).
Token overlongSequence(FuzzedDataProvider& input, std::uint8_t erase) {
  std::string bytes = "\x1b[";
  bytes.append(input.ConsumeIntegralInRange<std::size_t>(100, 5000),
               static_cast<char>(input.ConsumeIntegralInRange(0x30, 0x3F)));
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: return {bytes + static_cast<char>(input.ConsumeIntegralInRange(0x40, 0x7E)), {}};
    case 1: {
      auto control = static_cast<std::uint8_t>(input.ConsumeIntegralInRange(0x00, 0x1F));
      if (control == 0x1B) control = 0x0D;
      return {bytes + static_cast<char>(control), {controlKey(control, erase)}};
    }
    default: return {bytes, {}, true};
  }
}

// Bytes that are no UTF-8 character: overlong forms, surrogates, code points past 10FFFFh, stray
// continuation bytes, bytes that start nothing, and a character cut short by a letter (which stands).
Token invalidUtf8(FuzzedDataProvider& input) {
  static const std::string kForms[] = {
      "\xC0\x80", "\xC1\x81", "\xE0\x81\x81", "\xE0\x83\xA4", "\xF0\x80\x81\x81", "\xE0\x80\x80",
      "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80",
      "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xFE", "\x80", "\xBF",
  };
  const std::size_t form = input.ConsumeIntegralInRange<std::size_t>(0, std::size(kForms));
  if (form < std::size(kForms)) return {kForms[form], {}};
  static const std::string kCutShort[] = {"\xC3", "\xE2\x94", "\xF0\x9F\x98"};
  return {kCutShort[input.ConsumeIntegralInRange<std::size_t>(0, 2)] + "k", {Key{'k', 0}}};
}

Token nextToken(FuzzedDataProvider& input, bool utf8, std::uint8_t erase) {
  switch (input.ConsumeIntegralInRange(0, 8)) {
    case 8: return overlongSequence(input, erase);
    case 6: return unknownSequence(input, erase);
    case 7:
      if (utf8) return invalidUtf8(input);
      return {"\x1b!", {Key{0x1B, 0x01}, Key{'!', 0}}};  // Esc and a byte that starts no sequence
    case 0: {
      const auto& sequence = table()[input.ConsumeIntegralInRange<std::size_t>(0, table().size() - 1)];
      return {sequence.bytes, {firstEntryFor(sequence.bytes)}};
    }
    case 1: {
      const char letter = static_cast<char>(input.ConsumeIntegralInRange(0x21, 0x7E));
      const std::string bytes = std::string("\x1b") + letter;
      const auto alt = altKey(letter);
      if (!alt || startsSequence(bytes)) {
        return {std::string(1, letter), {Key{static_cast<std::uint8_t>(letter), 0}}};
      }
      return {bytes, {*alt}};
    }
    case 2: return {"\x1b", {Key{0x1B, 0x01}}, true};
    case 3: {
      const auto byte = static_cast<std::uint8_t>(input.ConsumeIntegralInRange(0x00, 0x1F));
      if (byte == 0x1B) return {"\x7F", {Key{0x08, 0x0E}}};
      return {std::string(1, static_cast<char>(byte)), {controlKey(byte, erase)}};
    }
    case 4: {
      const auto byte = input.ConsumeIntegral<std::uint8_t>();
      if (utf8) {
        // The glyphs of control bytes are not typed as them.
        const auto mapped = cp437FromUnicode(cp437Glyph(byte));
        const bool typed = mapped && *mapped >= 0x20;
        return {cp437Utf8(byte), typed ? std::vector<Key>{{*mapped, 0}} : std::vector<Key>{}};
      }
      const auto latin1 = static_cast<std::uint8_t>(byte | 0x80);
      const auto mapped = cp437FromUnicode(latin1);
      const bool typed = mapped && *mapped >= 0x20;
      return {std::string(1, static_cast<char>(latin1)),
              typed ? std::vector<Key>{{*mapped, 0}} : std::vector<Key>{}};
    }
    default: {
      const auto letter = static_cast<std::uint8_t>(input.ConsumeIntegralInRange(0x20, 0x7E));
      return {std::string(1, static_cast<char>(letter)), {Key{letter, 0}}};
    }
  }
}

void stringOfKeys(FuzzedDataProvider& input, bool utf8, std::uint8_t erase) {
  KeyDecoder decoder(table(), erase, utf8);
  std::vector<Key> expected, keys;
  std::string piece;  // the bytes since the last time-out
  std::string sent;   // every byte, "|" where the wait ran out, for the report of a finding
  while (input.remaining_bytes() > 0) {
    const Token token = nextToken(input, utf8, erase);
    piece += token.bytes;
    sent += hex(token.bytes);
    expected.insert(expected.end(), token.keys.begin(), token.keys.end());
    if (token.needsTimeOut || input.ConsumeBool()) {
      feedInCuts(decoder, piece, input, keys);
      decoder.escapeTimedOut(keys);
      piece.clear();
      sent += " |";
    }
  }
  feedInCuts(decoder, piece, input, keys);
  decoder.escapeTimedOut(keys);
  checkKeys(keys);
  if (keys != expected) {
    std::fprintf(stderr, "sent%s\ngot %s\nwanted %s\n", sent.c_str(), describe(keys).c_str(),
                 describe(expected).c_str());
  }
  check(keys == expected, "the keys typed come back");
  checkSettled(decoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  const bool utf8 = (flags & 1) != 0;
  // The terminal's erase character: usually 7Fh or 08h, but any byte a user may have set.
  const std::uint8_t erase = (flags & 2) != 0 ? input.ConsumeIntegral<std::uint8_t>() : 0x7F;
  if ((flags & 4) != 0) {
    rawBytes(input, utf8, erase);
  } else {
    stringOfKeys(input, utf8, erase);
  }
  return 0;
}
