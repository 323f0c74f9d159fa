// The keys of the virtual PC's keyboard, as its keyboard interface gives them: a key event, the
// codes of the ordinary keys that type no letter, and the scan codes of the extended keys. Every
// part of the program names keys with these.
#pragma once
#include <cstdint>

namespace platform {

// A key as the PC keyboard gives it: an ordinary key is (code, 0), an extended key (0, scan code).
struct KeyEvent {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const KeyEvent& o) const { return ch == o.ch && scan == o.scan; }
};

// Character codes of the ordinary keys that type no letter.
enum KeyCode : uint8_t {
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kEsc = 27,
  kSpace = 32,
};

// Scan codes of the extended keys.
enum Scan : uint8_t {
  kF1 = 59,
  kF2 = 60,
  kF3 = 61,
  kF4 = 62,
  kF5 = 63,
  kF6 = 64,
  kF7 = 65,
  kF8 = 66,
  kF9 = 67,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  // The program never reads these two: the front ends keep them for themselves (F12 writes the
  // screen as a picture).
  kF11 = 133,
  kF12 = 134,
};

}  // namespace platform
