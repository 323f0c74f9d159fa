/*
 * Turns key events of the front end into key texts, a nonzero character taking precedence over the
 * scan code, and polls for breaks only while the attention flag is set.
 */
#include "ui/keyboard.h"

#include "platform/frontend.h"
#include "ui/ui_hooks.h"

std::string KeyText(platform::KeyEvent key) {
  if (key.ch == 0 && key.scan == 0) return "";
  if (key.ch != 0) return std::string(1, static_cast<char>(key.ch));
  return std::string(1, '\0') + static_cast<char>(key.scan);
}

std::string InKey() {
  platform::KeyEvent key;
  return platform::Front().Poll(key) ? KeyText(key) : std::string();
}

std::string WaitKeyText() { return KeyText(platform::Front().Wait()); }

std::string PollBreak() {
  if (!platform::attention.load(std::memory_order_relaxed)) return std::string();
  std::string k = InKey();
  // The hook is called even when the poll found no key.
  HookBreakCheck(k);
  return k;
}
