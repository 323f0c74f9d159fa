// The window's keys and tone, without a window (SDL's key codes and the tone's samples).
#ifdef TELVANOR_HAVE_WINDOW
#include "frontends/window/window_keys.h"

#include <gtest/gtest.h>

#include "frontends/window/window_tone.h"

namespace frontends {
namespace {

using platform::KeyEvent;

// Keys that type no text, with the modifiers held: the PC's key, or none.
TEST(WindowKeysTest, KeysThatTypeNoText) {
  struct Case {
    SDL_Keycode code;
    uint16_t mod;
    bool known;
    KeyEvent key;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, true, {13, 0}},
      {SDLK_KP_ENTER, KMOD_NONE, true, {13, 0}},
      {SDLK_ESCAPE, KMOD_NONE, true, {27, 0}},
      {SDLK_BACKSPACE, KMOD_NONE, true, {8, 0}},
      {SDLK_TAB, KMOD_NONE, true, {9, 0}},
      {SDLK_F1, KMOD_NONE, true, {0, platform::kF1}},
      {SDLK_F5, KMOD_SHIFT, true, {0, platform::kF5}},
      {SDLK_F10, KMOD_NONE, true, {0, platform::kF10}},
      {SDLK_PAGEDOWN, KMOD_NONE, true, {0, platform::kPgDn}},
      {SDLK_INSERT, KMOD_NONE, true, {0, platform::kIns}},
      {SDLK_DELETE, KMOD_NONE, true, {0, platform::kDel}},
      {SDLK_c, KMOD_LCTRL, true, {3, 0}},   // the break menu
      {SDLK_s, KMOD_RCTRL, true, {19, 0}},  // pause on or off
      {SDLK_a, KMOD_CTRL, true, {1, 0}},
      {SDLK_z, KMOD_CTRL, true, {26, 0}},
      {SDLK_KP_8, KMOD_NONE, true, {0, platform::kUp}},
      {SDLK_KP_PERIOD, KMOD_NONE, true, {0, platform::kDel}},
      {SDLK_KP_8, KMOD_NUM, false, {}},  // NumLock: the digit comes as text
      {SDLK_a, KMOD_NONE, false, {}},    // a letter comes as text
      {SDLK_F11, KMOD_NONE, false, {}},
      {SDLK_LSHIFT, KMOD_SHIFT, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code));
    KeyEvent key{99, 99};
    EXPECT_EQ(KeyOfPress(c.code, c.mod, key), c.known);
    if (c.known) {
      EXPECT_EQ(key, c.key);
    }
  }
  EXPECT_TRUE(IsScreenShotKey(SDLK_PRINTSCREEN));
  EXPECT_TRUE(IsScreenShotKey(SDLK_F12));
  EXPECT_FALSE(IsScreenShotKey(SDLK_F10));
}

// Text typed: each character as its code page 437 code; characters the code page lacks and
// control characters are dropped.
TEST(WindowKeysTest, TextBecomesCodePage437Keys) {
  const std::vector<KeyEvent> keys = KeysOfText("a? \xC3\xA9\xC2\xB5\xE2\x82\xAC\x7F");  // a ? blank é µ € DEL
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0], (KeyEvent{'a', 0}));
  EXPECT_EQ(keys[1], (KeyEvent{'?', 0}));
  EXPECT_EQ(keys[2], (KeyEvent{' ', 0}));
  EXPECT_EQ(keys[3], (KeyEvent{130, 0}));
  EXPECT_EQ(keys[4], (KeyEvent{230, 0}));
}

// The tone: a square wave of the frequency asked, half of each period up and half down, for the
// duration asked (at most five seconds); nothing for a frequency that cannot be heard.
TEST(WindowToneTest, SquareWaveOfTheFrequency) {
  const int rate = 44100;
  const std::vector<int16_t> wave = SquareWave(900, 0.5, rate);
  ASSERT_EQ(wave.size(), static_cast<size_t>(rate / 2));
  int changes = 0, up = 0;
  for (size_t i = 0; i < wave.size(); ++i) {
    EXPECT_EQ(std::abs(wave[i]), 32767 / 5);
    up += wave[i] > 0;
    if (i > 0 && wave[i] != wave[i - 1]) ++changes;
  }
  EXPECT_NEAR(changes, 2 * 900 * 0.5, 1) << "two changes per period";
  EXPECT_NEAR(up, rate / 4, 900 * 0.5) << "up half the time, within a sample per period";
  EXPECT_EQ(SquareWave(900, 60, rate).size(), static_cast<size_t>(5 * rate));
  EXPECT_TRUE(SquareWave(10, 1, rate).empty());
  EXPECT_TRUE(SquareWave(30000, 1, rate).empty());
  EXPECT_TRUE(SquareWave(900, 0, rate).empty());
}

}  // namespace
}  // namespace frontends
#endif
