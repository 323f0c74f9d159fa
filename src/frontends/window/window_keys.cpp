/*
 * Turns SDL's keyboard events into PC keys by two separate routes, so that one press does not give
 * two keys. KeyOfPress answers for presses that type nothing, from Ctrl+letter and the kWindowKeys
 * table; KeysOfText converts what SDL reports as typed text. One half of each pair is 0: the
 * character for extended keys, the scan code for the others.
 */
#include "frontends/window/window_keys.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace frontends {

using platform::KeyEvent;

namespace {
constexpr KeyEvent Ext(uint8_t scan) { return KeyEvent{0, scan}; }
constexpr KeyEvent Code(uint8_t ch) { return KeyEvent{ch, 0}; }

// Keypad keys that type a digit or the point while NumLock is on.
bool IsKeypadDigit(SDL_Keycode code) { return (code >= SDLK_KP_1 && code <= SDLK_KP_0) || code == SDLK_KP_PERIOD; }
}  // namespace

const WindowKey kWindowKeys[] = {
    {SDLK_RETURN, Code(platform::kEnter)},
    {SDLK_KP_ENTER, Code(platform::kEnter)},
    {SDLK_ESCAPE, Code(platform::kEsc)},
    {SDLK_TAB, Code(platform::kTab)},
    {SDLK_BACKSPACE, Code(platform::kBackspace)},
    {SDLK_UP, Ext(platform::kUp)},
    {SDLK_DOWN, Ext(platform::kDown)},
    {SDLK_LEFT, Ext(platform::kLeft)},
    {SDLK_RIGHT, Ext(platform::kRight)},
    {SDLK_HOME, Ext(platform::kHome)},
    {SDLK_END, Ext(platform::kEnd)},
    {SDLK_PAGEUP, Ext(platform::kPgUp)},
    {SDLK_PAGEDOWN, Ext(platform::kPgDn)},
    {SDLK_INSERT, Ext(platform::kIns)},
    {SDLK_DELETE, Ext(platform::kDel)},
    {SDLK_F1, Ext(platform::kF1)},
    {SDLK_F2, Ext(platform::kF2)},
    {SDLK_F3, Ext(platform::kF3)},
    {SDLK_F4, Ext(platform::kF4)},
    {SDLK_F5, Ext(platform::kF5)},
    {SDLK_F6, Ext(platform::kF6)},
    {SDLK_F7, Ext(platform::kF7)},
    {SDLK_F8, Ext(platform::kF8)},
    {SDLK_F9, Ext(platform::kF9)},
    {SDLK_F10, Ext(platform::kF10)},
    // The keypad with NumLock off.
    {SDLK_KP_8, Ext(platform::kUp)},
    {SDLK_KP_2, Ext(platform::kDown)},
    {SDLK_KP_4, Ext(platform::kLeft)},
    {SDLK_KP_6, Ext(platform::kRight)},
    {SDLK_KP_7, Ext(platform::kHome)},
    {SDLK_KP_1, Ext(platform::kEnd)},
    {SDLK_KP_9, Ext(platform::kPgUp)},
    {SDLK_KP_3, Ext(platform::kPgDn)},
    {SDLK_KP_0, Ext(platform::kIns)},
    {SDLK_KP_PERIOD, Ext(platform::kDel)},
};
const size_t kWindowKeyCount = sizeof(kWindowKeys) / sizeof(kWindowKeys[0]);

bool KeyOfPress(SDL_Keycode code, uint16_t mod, KeyEvent& key) {
  if ((mod & KMOD_CTRL) && code >= SDLK_a && code <= SDLK_z) {
    // SDL's letter codes are the lower-case ASCII values whether or not Shift is down, so Ctrl+C
    // gives 'c' - 'a' + 1 = 3.
    key = Code(static_cast<uint8_t>(code - SDLK_a + 1));
    return true;
  }
  // Must come before the table, which holds the same codes: with NumLock on, keypad 8 would
  // otherwise give an arrow as well as its digit.
  if ((mod & KMOD_NUM) && IsKeypadDigit(code)) return false;  // comes as text
  for (size_t i = 0; i < kWindowKeyCount; ++i) {
    if (kWindowKeys[i].code == code) {
      key = kWindowKeys[i].key;
      return true;
    }
  }
  return false;
}

std::vector<KeyEvent> KeysOfText(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t u = platform::DecodeUtf8(text, pos);
    // U+FFFD, control codes and characters without a code are skipped and the loop goes on, as
    // DecodeUtf8 has already moved `pos`. U+00E9 (e acute) becomes code 130.
    const int code = u == 0xFFFD || u < 0x20 || u == 0x7F ? -1 : platform::UnicodeToCp437(u);
    if (code > 0) keys.push_back(Code(static_cast<uint8_t>(code)));
  }
  return keys;
}

bool IsScreenShotKey(SDL_Keycode code) { return code == SDLK_PRINTSCREEN || code == SDLK_F12; }

}  // namespace frontends
