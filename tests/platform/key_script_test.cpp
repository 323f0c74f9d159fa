/*
 * Checks how a script text becomes a list of key events and how a scripted frontend hands those
 * keys to polls and waits. Valid scripts run from one table, each parsed and compared with its
 * expected keys; bad scripts must throw, and for a character without a code the exact message
 * counts. The last test takes one frontend through a fixed order of Poll and Wait calls, where
 * each result depends on the keys taken before it.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/scripted_frontend.h"

namespace {

using platform::KeyEvent;

struct ScriptCase {
  const char* script;
  std::vector<KeyEvent> keys;
};

class KeyScriptCases : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScriptCases, ParsesToKeys) {
  const ScriptCase& c = GetParam();
  auto parsed = platform::ParseKeyScript(c.script);
  // A differing count ends the test here, because the loop indexes both lists with the same i.
  ASSERT_EQ(parsed.size(), c.keys.size()) << c.script;
  for (size_t i = 0; i < parsed.size(); ++i) EXPECT_EQ(parsed[i].key, c.keys[i]) << c.script << " key " << i;
}

// A key with a character holds its code first, 13 for Enter; one without holds 0 and then its scan
// code, 80 for Down. A Ctrl letter is its place in the alphabet, so C gives 3 and Y 25. Tabs and
// line breaks yield no key.
INSTANTIATE_TEST_SUITE_P(Tokens, KeyScriptCases,
                         ::testing::Values(ScriptCase{"ab", {{'a', 0}, {'b', 0}}},
                                           ScriptCase{"{ENTER}{esc}", {{13, 0}, {27, 0}}},
                                           ScriptCase{"{DOWN}{PGUP}{F5}{DEL}", {{0, 80}, {0, 73}, {0, 63}, {0, 83}}},
                                           ScriptCase{"{CTRL-C}{ctrl-s}{CTRL-Y}", {{3, 0}, {19, 0}, {25, 0}}},
                                           ScriptCase{"{{x", {{'{', 0}, {'x', 0}}},
                                           ScriptCase{"a\nb\r\n", {{'a', 0}, {'b', 0}}},
                                           ScriptCase{"\ta\t{ENTER}\t\tb", {{'a', 0}, {13, 0}, {'b', 0}}},
                                           ScriptCase{"{#230}\xC2\xB5\xC3\xA9", {{230, 0}, {230, 0}, {130, 0}}},
                                           ScriptCase{"{REM a comment}q", {{'q', 0}}}));

// A character code page 437 lacks is named by its code point as U+ and four or more hex digits.
TEST(KeyScript, CharacterWithoutACodeIsNamedByItsCodePoint) {
  const struct {
    const char* script;
    const char* named;
  } cases[] = {{"\xE2\x82\xAC", "U+20AC"}, {"a\xC4\x80", "U+0100"}, {"\xF0\x9F\x98\x80", "U+1F600"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    try {
      platform::ParseKeyScript(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const platform::KeyScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("key script: character ") + c.named + " has no code page 437 code");
    }
  }
}

TEST(KeyScript, RejectsUnknownAndUnclosedTokens) {
  EXPECT_THROW(platform::ParseKeyScript("{NOPE}"), platform::KeyScriptError);
  EXPECT_THROW(platform::ParseKeyScript("{ENTER"), platform::KeyScriptError);
  EXPECT_THROW(platform::ParseKeyScript("{#256}"), platform::KeyScriptError);
}

TEST(ScriptedFrontend, TypedAheadKeyReachesThePollsOnceTheKeysBeforeItAreTaken) {
  // {POLL} marks the key after it as typed ahead: here Ctrl-C and z, while x and y come only from
  // a wait.
  platform::ScriptedFrontend f("x{POLL}{CTRL-C}y{POLL}z");
  KeyEvent k;
  EXPECT_FALSE(f.Poll(k));  // "x" is still awaited by a wait
  EXPECT_EQ(f.Wait(), (KeyEvent{'x', 0}));
  EXPECT_TRUE(platform::attention.load());
  ASSERT_TRUE(f.Poll(k));
  EXPECT_EQ(k, (KeyEvent{3, 0}));
  EXPECT_FALSE(f.Poll(k));
  // The flag raised for Ctrl-C is down again, since y, now at the front, is not open to a poll.
  EXPECT_FALSE(platform::attention.load());
  EXPECT_EQ(f.Wait(), (KeyEvent{'y', 0}));
  EXPECT_EQ(f.Wait(), (KeyEvent{'z', 0}));  // a wait takes a key typed ahead too
  EXPECT_THROW(f.Wait(), platform::ScriptExhausted);
}

}  // namespace
