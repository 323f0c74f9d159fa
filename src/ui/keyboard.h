// Key texts as the program uses them (INKEY$): "" no key, one character for an ordinary key,
// or character 0 followed by the scan code for an extended key.
#pragma once
#include <string>

#include "platform/frontend.h"

std::string KeyText(platform::KeyEvent key);
// Reads a pending key without waiting; cheap enough to call once per FFT butterfly.
std::string InKey();
// Waits for a key, without the break handler (viewers that read the keyboard directly).
std::string WaitKeyText();
// For long loops: one poll handed to BreakCheck (Ctrl-C break menu, Ctrl-S pause toggle).
// Returns the key read ("" when none). Costs one flag test when the front end has nothing to say.
std::string PollBreak();
// The same for the hottest loops (once per FFT butterfly): inline, a relaxed load when no key waits.
inline void PollBreakQuick() {
  if (platform::attention.load(std::memory_order_relaxed)) PollBreak();
}
