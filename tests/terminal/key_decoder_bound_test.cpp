// The key decoder against runaway escape sequences: line noise or a paste broken off after Esc [ can
// bring any number of parameter bytes, and none of them may be kept or typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal/key_decoder.h"
#include "key_decoder_support.h"

namespace {

const std::string kRunaway = "\x1b[" + std::string(40'000, '1');

TEST(KeyDecoderBound, RunawaySequenceEndsLikeAnUnknownOne) {
  struct Case {
    const char* name;
    std::string tail;
    const char* keys;
  } cases[] = {
      {"its final byte swallows it", "~x", "78:00"},
      {"a control byte breaks it off and counts", "\rx", "0D:1C 78:00"},
      {"an Esc breaks it off and starts a key", "\x1b[Ax", "00:48 78:00"},
      {"parameters of every kind up to a letter, its final byte", ";2:3<=>?x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool byteByByte : {false, true}) {
      KeyDecoder decoder(commonKeySequences(), 0x7F, true);
      std::vector<Key> keys;
      const std::string bytes = kRunaway + c.tail;
      if (byteByByte) {
        for (const char byte : bytes) decoder.feed(bytesOf(std::string_view(&byte, 1)), keys);
      } else {
        decoder.feed(bytesOf(bytes), keys);
      }
      EXPECT_EQ(show(keys), c.keys) << (byteByByte ? "a byte at a time" : "in one piece");
    }
  }
}

TEST(KeyDecoderBound, RunawaySequenceCutByTheEscWaitGivesNothing) {
  KeyDecoder decoder(commonKeySequences(), 0x7F, true);
  std::vector<Key> keys;
  decoder.feed(bytesOf(kRunaway), keys);
  EXPECT_TRUE(decoder.escapePending());  // the wait still decides how it ends
  decoder.escapeTimedOut(keys);
  EXPECT_FALSE(decoder.escapePending());
  decoder.feed(bytesOf("q"), keys);
  EXPECT_EQ(show(keys), "71:00");
}

TEST(KeyDecoderBound, SequencesOfRealLengthAreStillKept) {
  // A long report or a key with modifiers, cut by the wait, comes back as Esc and its bytes as before.
  const std::string sequence = "\x1b[1;2;3;4;5;6;7;8;9;10";
  KeyDecoder decoder(commonKeySequences(), 0x7F, true);
  std::vector<Key> keys;
  decoder.feed(bytesOf(sequence), keys);
  decoder.escapeTimedOut(keys);
  ASSERT_EQ(keys.size(), sequence.size());
  EXPECT_EQ(keys.front(), (Key{0x1B, 0x01}));
}

}  // namespace
