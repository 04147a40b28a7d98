// The keyboard half of the terminal: the bytes a terminal sends, turned into the keys a PC keyboard
// reports.
//
// The decoder is pure: it is fed the bytes read from the terminal and the event "the Esc wait ran out",
// and it hands back keys. Nothing here reads, waits or keeps time; the owner of the terminal does that,
// and asks escapePending() whether a lone Esc still waits to be told from the start of a sequence.
//
// A byte sequence is a key only when it is complete: a sequence split over several reads is joined, and
// an Esc is given as the Esc key only once the wait has run out with nothing after it that could finish
// a sequence. Escape sequences that no table entry knows are swallowed whole (CSI and SS3 forms), so that
// a key this viewer has no use for never arrives as Esc followed by stray characters. An unfinished
// sequence longer than any real one is dropped, and the rest of it swallowed without being kept, so
// that memory stays bounded and decoding takes a bounded time per byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screen/pc_keys.h"

// One escape sequence of the terminal and the PC key it stands for.
struct KeySequence {
  std::string bytes;
  Key key;
};

// The forms that xterm-like terminals and the Linux console send for the cursor, editing and function
// keys in either cursor-key mode, for the keys a terminfo entry leaves out.
std::vector<KeySequence> commonKeySequences();

class KeyDecoder {
 public:
  // `sequences` may hold the same bytes twice: the first entry wins. Entries that do not start with
  // Esc are ignored: single control bytes belong to Backspace and the Ctrl keys. `eraseCharacter` is
  // the terminal's erase character, which gives Backspace besides 7Fh and 08h. When `utf8` is false,
  // bytes from 80h up are taken as Latin-1 characters.
  KeyDecoder(std::vector<KeySequence> sequences, std::uint8_t eraseCharacter, bool utf8);

  // Decodes `bytes` and appends the keys that are complete to `keys`.
  void feed(std::span<const std::uint8_t> bytes, std::vector<Key>& keys);

  // True while the bytes fed end in an Esc or an unfinished escape sequence.
  bool escapePending() const { return overlong_ || (!pending_.empty() && pending_[0] == 0x1B); }

  // The Esc wait ran out: what is pending is the Esc key followed by plain bytes.
  void escapeTimedOut(std::vector<Key>& keys);

 private:
  void feedByte(std::uint8_t byte, std::vector<Key>& keys);
  void resolveEscape(std::vector<Key>& keys);
  void plainByte(std::uint8_t byte, std::vector<Key>& keys);
  void utf8Byte(std::uint8_t byte, std::vector<Key>& keys);
  void character(char32_t codePoint, std::vector<Key>& keys);
  void abandonEscape(std::size_t keep, std::vector<Key>& keys);
  void overlongByte(std::uint8_t byte, std::vector<Key>& keys);
  bool isPrefixOfSequence() const;
  const KeySequence* exactSequence() const;

  std::vector<KeySequence> sequences_;
  std::uint8_t erase_;
  bool utf8_;
  std::string pending_;  // an escape sequence begun
  bool overlong_ = false;  // inside a sequence that grew too long and was dropped
  std::string utf8Pending_;       // the bytes of a character begun and not yet complete
  std::size_t utf8Length_ = 0;    // the bytes the pending character takes
};
