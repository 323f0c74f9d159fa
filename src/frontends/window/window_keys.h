// The keys of the desktop window as the PC's (character, scan code) pairs. Keys that type text
// arrive as SDL text input (letters in any layout, accented ones turned into their code page 437
// codes); the others are looked up by their SDL key code in a table.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace frontends {

struct WindowKey {
  SDL_Keycode code;
  platform::KeyEvent key;
};

// The keys that type no text: ENTER, ESC, TAB, BACKSPACE, the editing keys, arrows, F1-F10, and
// the keypad's editing keys (when NumLock is off).
extern const WindowKey kWindowKeys[];
extern const size_t kWindowKeyCount;

// The PC key of a key pressed with the modifiers `mod` that types no text: a table key, or
// Ctrl+letter (codes 1..26). False for keys the program does not know, and for keypad keys that
// type digits while NumLock is on.
bool KeyOfPress(SDL_Keycode code, uint16_t mod, platform::KeyEvent& key);
// The PC keys typed as the UTF-8 text `text` (characters the code page does not have dropped).
std::vector<platform::KeyEvent> KeysOfText(const std::string& text);
// The keys the window keeps for itself: PRTSCR and F12 write the screen as SCREENnn.PNG.
bool IsScreenShotKey(SDL_Keycode code);

}  // namespace frontends
