// Code page 437: the glyph of every character byte of the PC text screen, as Unicode for display; for
// terminals without UTF-8 as a Latin-1 letter, a line-drawing character of the alternate character
// set or a legible ASCII stand-in; and back from Unicode for typed keys and for picture sources.
//
// For display, 01h-1Fh are the picture characters (smileys, suits, notes, arrows) and 7Fh the house,
// not control codes; 00h and FFh show as blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

char32_t cp437Glyph(std::uint8_t byte);
// The glyph encoded in UTF-8.
std::string cp437Utf8(std::uint8_t byte);
// Any code point of the Basic Multilingual Plane encoded in UTF-8 (every glyph lies there).
std::string utf8Encode(char32_t codePoint);
// A printable ASCII character that resembles the glyph.
char cp437Ascii(std::uint8_t byte);
// The alternate character set's name (a terminfo acsc letter: 'q' for the horizontal line) of the
// glyph or of the nearest one; none where no line-drawing character is close.
std::optional<char> cp437Alternate(std::uint8_t byte);
// The glyph as one byte of ISO 8859-1, or of 8859-15 when `latin9`; none where that set lacks it.
std::optional<char> cp437Latin1(std::uint8_t byte, bool latin9);
// The byte whose glyph is `codePoint`; blanks and ASCII map to themselves. None for code points that
// code page 437 does not have (the controls below 20h included: they are no glyphs).
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);
