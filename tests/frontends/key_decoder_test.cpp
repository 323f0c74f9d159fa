/*
 * Feeds raw terminal bytes to KeyDecoder and checks the PC keys that come out. Bytes enter through
 * Feed in pieces of any length, and Next is then called until it returns false. Its second
 * argument tells whether the timeout has passed: without it an unfinished sequence is held back,
 * with it the held bytes are settled as they stand. A key has either a character in `ch` or a scan
 * code in `scan`, and the other is 0.
 */
#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontends {
namespace {

using platform::KeyEvent;

constexpr KeyEvent Ch(uint8_t c) { return KeyEvent{c, 0}; }
constexpr KeyEvent Ext(uint8_t s) { return KeyEvent{0, s}; }

// Everything the decoder makes of `bytes`: first without the timeout, then with it.
std::vector<KeyEvent> DecodeAll(const std::string& bytes, bool byteByByte) {
  KeyDecoder d;
  std::vector<KeyEvent> keys;
  KeyEvent k;
  if (byteByByte) {
    for (char c : bytes) {
      // Draining after each byte shows that the decoder does not settle too early: the Esc that
      // opens an arrow sequence must not come out as a key of its own.
      d.Feed(&c, 1);
      while (d.Next(k, false)) keys.push_back(k);
    }
  } else {
    d.Feed(bytes.data(), bytes.size());
    while (d.Next(k, false)) keys.push_back(k);
  }
  while (d.Next(k, true)) keys.push_back(k);
  // Once the timeout has been applied nothing may be left over, not even from a sequence that was
  // cut off.
  EXPECT_FALSE(d.HasPending());
  return keys;
}

// Turns keys into text so that a failed comparison prints readable numbers: Esc and "x" become
// "(27,0)(120,0)".
std::string Show(const std::vector<KeyEvent>& keys) {
  std::string s;
  for (const KeyEvent& k : keys) s += "(" + std::to_string(k.ch) + "," + std::to_string(k.scan) + ")";
  return s;
}

struct Case {
  const char* name;
  // A std::string with its own length, because one case starts with a NUL byte, where a plain C
  // string would end.
  std::string bytes;
  std::vector<KeyEvent> keys;
};

// Parameters for Ctrl or Shift are dropped, so "\x1b[1;5A" is plain Up. A complete but unknown
// sequence disappears whole, while a broken one is given back: in "\x1b[1\x03" the byte 3 cannot
// continue the sequence, so Esc, "[", "1" and 3 come out as four keys.
TEST(KeyDecoderTest, SequencesGiveThePcKeys) {
  // UTF-8 is turned into code page 437, so C3 A9 becomes the single key 0x82. A character without
  // a place there gives no key, and neither does a UTF-8 sequence cut short, although a cut escape
  // sequence does come back as keys.
  const Case cases[] = {
      {"letters", "aZ5", {Ch('a'), Ch('Z'), Ch('5')}},
      {"enter", "\r", {Ch(13)}},
      {"line feed reads as enter", "\n", {Ch(13)}},
      {"backspace DEL", "\x7f", {Ch(8)}},
      {"backspace ^H", "\b", {Ch(8)}},
      {"tab", "\t", {Ch(9)}},
      {"ctrl keys", "\x03\x13\x19", {Ch(3), Ch(19), Ch(25)}},
      {"lone esc", "\x1b", {Ch(27)}},
      {"esc then letter", "\x1bx", {Ch(27), Ch('x')}},
      {"two escs", "\x1b\x1b", {Ch(27), Ch(27)}},
      {"arrows csi",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Ext(platform::kUp), Ext(platform::kDown), Ext(platform::kRight), Ext(platform::kLeft)}},
      {"arrows ss3", "\x1bOA\x1bOD", {Ext(platform::kUp), Ext(platform::kLeft)}},
      {"ctrl+up", "\x1b[1;5A", {Ext(platform::kUp)}},
      {"shift+del", "\x1b[3;2~", {Ext(platform::kDel)}},
      {"home end xterm", "\x1b[H\x1b[F", {Ext(platform::kHome), Ext(platform::kEnd)}},
      {"home end vt220", "\x1b[1~\x1b[4~", {Ext(platform::kHome), Ext(platform::kEnd)}},
      {"home end rxvt", "\x1b[7~\x1b[8~", {Ext(platform::kHome), Ext(platform::kEnd)}},
      {"ins del pgup pgdn",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Ext(platform::kIns), Ext(platform::kDel), Ext(platform::kPgUp), Ext(platform::kPgDn)}},
      {"f1-f4 ss3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {Ext(platform::kF1), Ext(platform::kF2), Ext(platform::kF3), Ext(platform::kF4)}},
      {"shift+f1", "\x1b[1;2P", {Ext(platform::kF1)}},
      {"f1 vt220", "\x1b[11~", {Ext(platform::kF1)}},
      {"f1 f5 linux console", "\x1b[[A\x1b[[E", {Ext(platform::kF1), Ext(platform::kF5)}},
      {"f5-f10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Ext(platform::kF5), Ext(platform::kF6), Ext(platform::kF7), Ext(platform::kF8), Ext(platform::kF9),
        Ext(platform::kF10)}},
      {"f12", "\x1b[24~", {Ext(platform::kF12)}},
      {"keypad enter", "\x1bOM", {Ch(13)}},
      {"unknown csi swallowed", "\x1b[99~a", {Ch('a')}},
      {"unknown ss3 swallowed", "\x1bOza", {Ch('a')}},
      {"device reply swallowed", "\x1b[?62;4;22cq", {Ch('q')}},
      {"cursor report swallowed", "\x1b[12;40Rq", {Ch('q')}},
      {"broken csi is esc and keys", "\x1b[1\x03", {Ch(27), Ch('['), Ch('1'), Ch(3)}},
      {"cut csi is esc", "\x1b[", {Ch(27), Ch('[')}},
      {"cut linux f-key is esc", "\x1b[[", {Ch(27), Ch('['), Ch('[')}},
      {"utf8 e acute", "\xc3\xa9", {Ch(0x82)}},
      {"utf8 micro and degree", "\xc2\xb5\xc2\xb0", {Ch(0xE6), Ch(0xF8)}},
      {"utf8 box line", "\xe2\x94\x82", {Ch(0xB3)}},
      {"utf8 not in cp437", "\xe2\x82\xacz", {Ch('z')}},
      {"stray continuation byte", "\x80z", {Ch('z')}},
      {"cut utf8", "\xc3", {}},
      {"nul swallowed", std::string("\0z", 2), {Ch('z')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // How a terminal's bytes are split between reads is chance, so both ways must give the same
    // keys.
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(byteByByte ? "byte by byte" : "all at once");
      EXPECT_EQ(Show(DecodeAll(c.bytes, byteByByte)), Show(c.keys));
    }
  }
}

TEST(KeyDecoderTest, UnfinishedSequenceWaitsUntilTimeout) {
  KeyDecoder d;
  KeyEvent k;
  d.Feed("\x1b[1", 3);
  // "\x1b[1" can still become Home with "~" or F5 with "5~", so no key may be given yet and the
  // bytes must be kept.
  EXPECT_FALSE(d.Next(k, false));
  EXPECT_TRUE(d.HasPending());
  d.Feed("5~", 2);
  ASSERT_TRUE(d.Next(k, false));
  EXPECT_EQ(k, Ext(platform::kF5));
  EXPECT_FALSE(d.HasPending());
}

TEST(KeyDecoderTest, EveryTableEntryDecodesToItsKey) {
  for (size_t i = 0; i < kEscapeKeyCount; ++i) {
    SCOPED_TRACE(i);
    // Byte by byte, each shorter beginning of the sequence passes through Next as well; if one
    // were taken for a key, the key or the count would differ.
    std::vector<KeyEvent> keys = DecodeAll(kEscapeKeys[i].sequence, true);
    // Stops the round here if there is no key, since keys[0] would then not exist.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], kEscapeKeys[i].key);
  }
}

TEST(KeyDecoderTest, DeviceAttributesReplyIsKept) {
  KeyDecoder d;
  KeyEvent k;
  EXPECT_EQ(d.DeviceAttributes(), "");
  std::string reply = "\x1b[?62;4;22c";
  d.Feed(reply.data(), reply.size());
  EXPECT_FALSE(d.Next(k, false));
  // Only the text between "\x1b[?" and the closing "c" is kept, and the reply itself must not
  // appear as a key.
  EXPECT_EQ(d.DeviceAttributes(), "62;4;22");
}

}  // namespace
}  // namespace frontends
