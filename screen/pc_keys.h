// The PC keyboard's vocabulary: a key as the PC reports it, the scan codes of the keys this program
// knows by name, and the named keys themselves. Every source of keys (the terminal's decoder, the web
// page, the in-memory script) and every test speaks it, so that one key is the same two bytes
// wherever it comes from.
//
// A key is a character code, or code 00h and a scan code for keys that have no character (cursor and
// function keys, Alt combinations). Keys with a character carry the scan code of their key where the
// program can tell it (Enter, Backspace, Esc, Tab); a typed character carries scan code 00h, since the
// program reads only its character code and a character can come from many keys.
#pragma once

#include <cstdint>
#include <optional>

struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

namespace scan {
inline constexpr std::uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C;
inline constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;
inline constexpr std::uint8_t kHome = 0x47, kEnd = 0x4F, kPageUp = 0x49, kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52, kDelete = 0x53;
inline constexpr std::uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
inline constexpr std::uint8_t kCtrlAt = 0x03;  // Ctrl+@ (Ctrl+2), the key that gives NUL
}  // namespace scan

// Character codes that the text screen gives a meaning at a prompt.
namespace code {
inline constexpr std::uint8_t kBackspace = 0x08, kTab = 0x09, kEnter = 0x0D, kEsc = 0x1B;
}  // namespace code

inline constexpr Key kEnterKey{code::kEnter, scan::kEnter};
inline constexpr Key kBackspaceKey{code::kBackspace, scan::kBackspace};
inline constexpr Key kEscKey{code::kEsc, scan::kEsc};
inline constexpr Key kTabKey{code::kTab, scan::kTab};

// A typed character: its code page 437 byte, scan code 00h.
constexpr Key characterKey(std::uint8_t code) { return Key{code, 0}; }
// A key without a character: code 00h and its scan code.
constexpr Key extendedKey(std::uint8_t scanCode) { return Key{0, scanCode}; }

// Function key 1 to 12.
Key functionKey(int number);

// Alt with a letter (either case) or a digit: 00h and the scan code of that key; none for others.
std::optional<Key> altKey(char character);

// Ctrl with a letter (either case): the control code 01h to 1Ah; none for others.
std::optional<Key> ctrlKey(char letter);
