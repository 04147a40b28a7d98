/*
 * Feeds terminal input to a KeyDecoder and compares the keys that come out, printed by show as
 * character code and scan code in hex, such as "00:48" for Up. The decoder keeps an unfinished
 * sequence between calls, so most tests build a new one for each case and feed it whole or in
 * pieces. A sequence that the bytes leave open is settled by escapeTimedOut, which the tests call
 * directly or through TimedKeys, where an EscapeWait and a hand-moved clock decide when it is due.
 */
#include "screen/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "screen/terminal/escape_wait.h"
#include "key_decoder_support.h"

namespace {

// DEL counts as Backspace whatever the erase character is, so giving it as the erase character
// adds no key of its own.
constexpr std::uint8_t kNoErase = 0x7F;

// The plain call gives the common key table, no extra erase character and UTF-8 input; a test
// names only what it changes.
KeyDecoder decoder(std::vector<KeySequence> extra = {}, std::uint8_t erase = kNoErase, bool utf8 = true) {
  std::vector<KeySequence> table = std::move(extra);
  // The common sequences go in behind the extra ones. The order matters: where both hold the same
  // bytes, the earlier entry wins, as TerminfoEntriesComeFirstAndSingleBytesAreIgnored checks.
  for (auto& common : commonKeySequences()) table.push_back(common);
  return KeyDecoder(std::move(table), erase, utf8);
}

// Returns just the keys that these bytes complete. The decoder is taken by reference, so a
// sequence begun in one call can be finished by the next.
std::vector<Key> decodeAll(KeyDecoder& keys, std::string_view bytes) {
  std::vector<Key> out;
  keys.feed(bytesOf(bytes), out);
  return out;
}

// A key told by its character, with scan code 0: 'a' prints as "61:00".
Key character(std::uint8_t code) { return Key{code, 0}; }
// A key without a character: code 0, and the scan code tells which it is, as the PC's BIOS reports
// arrows, function keys and Alt with a letter.
Key extended(std::uint8_t scanCode) { return Key{0, scanCode}; }

struct OneKey {
  const char* name;
  // A std::string and not a C string, because the case for Ctrl+@ is a single NUL byte.
  std::string bytes;
  Key key;
};

// The table is built at the first call and kept, so the reference stays valid until the program
// ends.
const std::vector<OneKey>& oneKeyCases() {
  // "\033" is Esc where a hex escape would swallow the letter or digit after it.
  static const std::vector<OneKey> cases = {
      {"letter", "a", character('a')},
      {"capital", "Z", character('Z')},
      {"digit", "7", character('7')},
      {"tilde", "~", character('~')},
      {"a umlaut in UTF-8", "\xC3\xA4", character(0x84)},
      {"e acute", "\xC3\xA9", character(0x82)},
      {"pound sign", "\xC2\xA3", character(0x9C)},
      {"full block, three bytes", "\xE2\x96\x88", character(0xDB)},
      {"Enter", "\r", Key{0x0D, 0x1C}},
      {"line feed as Enter", "\n", Key{0x0D, 0x1C}},
      {"Backspace as DEL", "\x7F", Key{0x08, 0x0E}},
      {"Backspace as BS", "\x08", Key{0x08, 0x0E}},
      {"Tab", "\t", Key{0x09, 0x0F}},
      {"Ctrl+A", "\x01", character(0x01)},
      {"Ctrl+S, not flow control", "\x13", character(0x13)},
      {"Ctrl+Z as a byte", "\x1A", character(0x1A)},
      {"NUL as Ctrl+@", std::string(1, '\0'), extended(0x03)},
      {"Up", "\x1b[A", extended(0x48)},
      {"Up, application mode", "\x1bOA", extended(0x48)},
      {"Down", "\x1b[B", extended(0x50)},
      {"Right, application mode", "\x1bOC", extended(0x4D)},
      {"Left", "\x1b[D", extended(0x4B)},
      {"Home", "\x1b[H", extended(0x47)},
      {"Home, VT220", "\x1b[1~", extended(0x47)},
      {"Home, rxvt", "\x1b[7~", extended(0x47)},
      {"End, application mode", "\x1bOF", extended(0x4F)},
      {"End, VT220", "\x1b[4~", extended(0x4F)},
      {"Page Up", "\x1b[5~", extended(0x49)},
      {"Page Down", "\x1b[6~", extended(0x51)},
      {"Insert", "\x1b[2~", extended(0x52)},
      {"Delete", "\x1b[3~", extended(0x53)},
      {"F1, SS3", "\x1bOP", extended(0x3B)},
      {"F1, Linux console", "\x1b[[A", extended(0x3B)},
      {"F2, VT220", "\x1b[12~", extended(0x3C)},
      {"F4", "\x1bOS", extended(0x3E)},
      {"F5", "\x1b[15~", extended(0x3F)},
      {"F5, Linux console", "\x1b[[E", extended(0x3F)},
      {"F6 skips 16", "\x1b[17~", extended(0x40)},
      {"F10", "\x1b[21~", extended(0x44)},
      {"F11 skips 22", "\x1b[23~", extended(0x85)},
      {"F12", "\x1b[24~", extended(0x86)},
      {"Alt+Q", "\x1bq", extended(0x10)},
      {"Alt+P", "\x1bp", extended(0x19)},
      {"Alt+A", "\033a", extended(0x1E)},
      {"Alt+L", "\x1bl", extended(0x26)},
      {"Alt+Z", "\x1bz", extended(0x2C)},
      {"Alt+M", "\x1bm", extended(0x32)},
      {"Alt with a capital", "\x1bQ", extended(0x10)},
      {"Alt+1", "\0331", extended(0x78)},
      {"Alt+9", "\0339", extended(0x80)},
      {"Alt+0", "\0330", extended(0x81)},
  };
  return cases;
}

// A read from a terminal may end at any byte, so the result must not depend on where it does. F5
// as Esc [15~ has five bytes and is cut after byte 1, 2, 3 and 4; a key of one byte is tried whole
// only.
TEST(KeyDecoder, EachKeyWholeAndSplitAtEveryByte) {
  for (const OneKey& one : oneKeyCases()) {
    SCOPED_TRACE(one.name);
    const std::string expected = show({one.key});
    KeyDecoder whole = decoder();
    EXPECT_EQ(show(decodeAll(whole, one.bytes)), expected);
    EXPECT_FALSE(whole.escapePending());
    for (std::size_t split = 1; split < one.bytes.size(); ++split) {
      SCOPED_TRACE("split after byte " + std::to_string(split));
      // A new decoder for each cut, so that nothing left from the cut before can help or spoil
      // this one.
      KeyDecoder parts = decoder();
      std::vector<Key> keys = decodeAll(parts, one.bytes.substr(0, split));
      // The first part must be held back without a key. This includes Esc O, which could be Alt+O
      // but is also the start of Up in application mode.
      EXPECT_EQ(keys.size(), 0u) << "a key before the sequence was complete";
      const std::vector<Key> rest = decodeAll(parts, one.bytes.substr(split));
      keys.insert(keys.end(), rest.begin(), rest.end());
      EXPECT_EQ(show(keys), expected);
    }
  }
}

TEST(KeyDecoder, KeysInARowKeepTheirOrder) {
  KeyDecoder keys = decoder();
  // Letters stand directly before and after the sequences, so a byte too many or too few taken by
  // Up or F1 would show as a missing or an extra key.
  EXPECT_EQ(show(decodeAll(keys, "ab\x1b[Ac\x1bOP\r")), "61:00 62:00 00:48 63:00 00:3B 0D:1C");
}

TEST(KeyDecoder, EscAloneIsTheEscKeyOnceTheWaitRunsOut) {
  KeyDecoder keys = decoder();
  EXPECT_EQ(decodeAll(keys, "\x1b").size(), 0u);
  EXPECT_TRUE(keys.escapePending());
  std::vector<Key> out;
  keys.escapeTimedOut(out);
  EXPECT_EQ(show(out), "1B:01");
  EXPECT_FALSE(keys.escapePending());
  // Emptied so that the check below sees only what the second time-out adds.
  out.clear();
  keys.escapeTimedOut(out);  // a second time-out with nothing pending gives nothing
  EXPECT_TRUE(out.empty());
}

// The decoder and the Esc wait as the terminal's platform drives them, on a clock that moves only when
// the test moves it: the rule in time, the same on any machine.
class TimedKeys {
 public:
  // Bytes read `ms` after the start, and the keys they complete.
  std::string read(int ms, std::string_view bytes) {
    // The time is counted from the start and not from the step before: read(40, ...) followed by
    // at(89) moves the clock by 49 ms.
    now_ = start_ + std::chrono::milliseconds(ms);
    std::vector<Key> out;
    decoder_.feed(bytesOf(bytes), out);
    // This has to follow feed, since escapePending must describe the state after these bytes. The
    // first argument tells a read that brought nothing from one that did.
    wait_.afterRead(!bytes.empty(), decoder_.escapePending(), now_);
    return show(out);
  }
  // The keys that the clock's reaching `ms` gives: the Esc key and what followed it, once the wait ran out.
  std::string at(int ms) {
    now_ = start_ + std::chrono::milliseconds(ms);
    std::vector<Key> out;
    // The wait is asked before the decoder is told, so an open sequence stays open for as long as
    // its time lasts.
    if (wait_.ranOut(now_)) decoder_.escapeTimedOut(out);
    return show(out);
  }
  bool waiting() const { return wait_.deadline().has_value(); }

 private:
  KeyDecoder decoder_ = decoder();
  EscapeWait wait_;
  // The value itself does not matter, as the steps are measured by their distance from it.
  EscapeWait::Clock::time_point start_{std::chrono::seconds(1000)};
  // Members are initialised in the order they are declared, so this one must stay below start_.
  EscapeWait::Clock::time_point now_ = start_;
};

TEST(KeyDecoder, EscWaitRunsFiftyMillisecondsFromTheLastByte) {
  // The times in the table are worked out for a wait of 50 ms. With another value they would mean
  // nothing, so the test stops here.
  ASSERT_EQ(EscapeWait::kWait, std::chrono::milliseconds(50));
  struct Step {
    int ms;
    // An empty string differs from none: it is a read that brings no bytes, and it goes through
    // afterRead.
    std::optional<std::string> bytes;  // none: only the clock moves
    const char* keys;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a lone Esc, just before and at the end of its wait",
       {{0, "\x1b", ""}, {49, {}, ""}, {50, {}, "1B:01"}, {500, {}, ""}}},
      {"each byte of a sequence begun starts the wait again",
       {{0, "\x1b", ""}, {40, "[", ""}, {89, {}, ""}, {89, "A", "00:48"}, {500, {}, ""}}},
      {"a sequence cut short runs out from its last byte",
       {{0, "\x1b", ""}, {30, "[1", ""}, {79, {}, ""}, {80, {}, "1B:01 5B:00 31:00"}}},
      {"a read that brings nothing leaves the wait as it was",
       {{0, "\x1b", ""}, {30, "", ""}, {50, {}, "1B:01"}}},
      {"a whole sequence in one read waits for nothing", {{0, "\x1b[A", "00:48"}, {50, {}, ""}}},
      {"Esc with a letter in one read is Alt and the letter", {{0, "\033a", "00:1E"}, {50, {}, ""}}},
      {"after the Esc key, the next Esc waits anew",
       {{0, "\x1b", ""}, {50, {}, "1B:01"}, {70, "\x1b", ""}, {119, {}, ""}, {120, {}, "1B:01"}}},
  };
  // In the second case "[" arrives at 40 and moves the end of the wait from 50 to 90, so at 89
  // nothing has run out and "A" still completes Up. In the fourth, the empty read at 30 moves
  // nothing and Esc comes at 50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimedKeys keys;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.ms);
      EXPECT_EQ(step.bytes ? keys.read(step.ms, *step.bytes) : keys.at(step.ms), step.keys);
    }
    // Each case ends with its sequence completed or timed out, so no deadline may be left.
    EXPECT_FALSE(keys.waiting()) << "a wait left running";
  }
}

// Nothing typed is lost when the wait ends: Esc becomes a key and each byte after it a character.
// Esc O is the exception, since those two bytes are a whole key by themselves, Alt+O.
TEST(KeyDecoder, UnfinishedSequenceAtTheTimeOutIsEscAndItsBytes) {
  struct Case {
    const char* bytes;
    const char* keys;
  } cases[] = {
      {"\x1b[", "1B:01 5B:00"},         // Esc, then [
      {"\x1b[1", "1B:01 5B:00 31:00"},  // an arrow cut short
      {"\x1bO", "00:18"},               // Alt+O: Esc O also begins SS3 forms
      {"\x1b[[", "1B:01 5B:00 5B:00"},
  };
  for (const Case& c : cases) {
    // The trace skips the Esc byte, which would otherwise reach the terminal that shows the
    // failure.
    SCOPED_TRACE(c.bytes + 1);
    KeyDecoder keys = decoder();
    std::vector<Key> out = decodeAll(keys, c.bytes);
    EXPECT_TRUE(out.empty());
    keys.escapeTimedOut(out);
    EXPECT_EQ(show(out), c.keys);
  }
}

// The byte after Esc settles the matter, so the Esc key comes at once and no time-out is called.
// That byte is then decoded afresh: in Esc Esc [A the second Esc begins the arrow.
TEST(KeyDecoder, EscFollowedByWhatStartsNoSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* keys;
  } cases[] = {
      {"Esc Esc", "\x1b\x1b", "1B:01"},  // the second Esc still waits
      {"Esc Enter", "\x1b\r", "1B:01 0D:1C"},
      {"Esc then a sign", "\x1b-", "1B:01 2D:00"},
      {"Esc Esc arrow", "\x1b\x1b[A", "1B:01 00:48"},
      {"Esc then a UTF-8 letter", "\x1b\xC3\xA4", "1B:01 84:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder keys = decoder();
    EXPECT_EQ(show(decodeAll(keys, c.bytes)), c.keys);
  }
}

// Each case ends in an x that belongs to no sequence. Getting "78:00" alone shows that the
// sequence gave no key and that it ended exactly at its final byte.
TEST(KeyDecoder, UnknownEscapeSequencesAreSwallowedWhole) {
  struct Case {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"Ctrl+Up", "\x1b[1;5Ax"},          {"Shift+F1", "\x1b[1;2Px"},  {"unknown SS3", "\x1bOwx"},
      {"unknown tilde key", "\x1b[99~x"}, {"focus report", "\x1b[Ix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder keys = decoder();
    EXPECT_EQ(show(decodeAll(keys, c.bytes)), "78:00");
    EXPECT_FALSE(keys.escapePending());
  }
}

// Unlike at a time-out, the bytes of the broken sequence are not typed: "[" and "1" give nothing
// here.
TEST(KeyDecoder, ControlByteBreaksOffASequence) {
  KeyDecoder keys = decoder();
  // The sequence is given up at the Enter; the Enter itself is a key.
  EXPECT_EQ(show(decodeAll(keys, "\x1b[1\r")), "0D:1C");
}

// The bad bytes encode forbidden values: C0 AF would be 2Fh, the slash, in two bytes; ED A0 80 is
// the surrogate D800h; F4 90 80 80 is 110000h, one past the last character. The letter after each
// shows where decoding takes up again.
TEST(KeyDecoder, InvalidUtf8IsDroppedAndWhatFollowsSurvives) {
  struct Case {
    const char* name;
    // Written in octal where a letter follows, because an octal escape ends after three digits,
    // while a hex escape would take the letters a to f as digits.
    std::string bytes;
    const char* keys;
  } cases[] = {
      {"stray continuation byte", "\200a", "61:00"},
      {"character cut short by a letter", "\303a", "61:00"},
      {"character cut short by Esc", "\xE2\x96\x1b[A", "00:48"},
      {"overlong slash", "\300\257b", "62:00"},
      {"overlong in three bytes", "\340\200\257b", "62:00"},
      {"surrogate", "\355\240\200c", "63:00"},
      {"beyond Unicode", "\364\220\200\200d", "64:00"},
      {"byte that never starts a character", "\377e", "65:00"},
      {"character code page 437 lacks", "\342\202\254f", "66:00"},  // the euro sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder keys = decoder();
    EXPECT_EQ(show(decodeAll(keys, c.bytes)), c.keys);
  }
}

TEST(KeyDecoder, EraseCharacterOfTheTerminalIsBackspace) {
  KeyDecoder keys = decoder({}, 0x17);  // stty erase ^W
  // The terminal's own erase character is added to DEL and BS and does not replace them.
  EXPECT_EQ(show(decodeAll(keys, "\x17\x7F\x08")), "08:0E 08:0E 08:0E");
  KeyDecoder printableErase = decoder({}, 'x');  // a printable erase character stays a letter
  EXPECT_EQ(show(decodeAll(printableErase, "x")), "78:00");
}

TEST(KeyDecoder, Latin1BytesWhereTheLocaleIsNotUtf8) {
  KeyDecoder keys = decoder({}, kNoErase, false);
  // E4h and E9h are one character each here and give 84h and 82h, the same code page 437 codes as
  // their UTF-8 forms. With UTF-8 on they would be the start of longer characters.
  EXPECT_EQ(show(decodeAll(keys, "\344\351a")), "84:00 82:00 61:00");
}

// The house comes out as 7F:00, a character, while the byte 7Fh from the keyboard is Backspace,
// 08:0E.
TEST(KeyDecoder, GlyphsOfControlBytesAreNotTypedAsThem) {
  KeyDecoder keys = decoder();
  // A note, an inverse bullet and a left arrow (the glyphs of 0Dh, 08h and 1Bh) are dropped; the house of
  // 7Fh and a box corner are characters like any other.
  EXPECT_EQ(show(decodeAll(keys, "\u266A\u25D8\u2190\u2302\u2554")), "7F:00 C9:00");
}

TEST(KeyDecoder, TerminfoEntriesComeFirstAndSingleBytesAreIgnored) {
  const Key f1 = functionKey(1);
  KeyDecoder keys = decoder({
      {"\x1b[A", f1},                     // a terminal whose own table says otherwise wins
      {"\x08", extended(scan::kLeft)},    // kcub1=^H would take Backspace away
      {"\x1b[M~", extended(scan::kEnd)},  // a form the common table lacks
  });
  // Up's bytes give F1 because the extra entry is found first, and 08h stays Backspace although an
  // entry claims it for Left.
  EXPECT_EQ(show(decodeAll(keys, "\x1b[A\x08\x1b[M~")), "00:3B 08:0E 00:4F");
}

}  // namespace
