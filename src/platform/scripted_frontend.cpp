#include "platform/scripted_frontend.h"

#include "platform/key_script.h"

namespace platform {

void ScriptedFrontend::Feed(const std::string& script) {
  for (const ScriptKey& k : ParseKeyScript(script)) (k.typedAhead ? pollKeys_ : keys_).push_back(k.key);
  if (!pollKeys_.empty()) attention.store(true, std::memory_order_relaxed);
}

void ScriptedFrontend::FeedKeys(const std::vector<KeyEvent>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

bool ScriptedFrontend::Poll(KeyEvent& key) {
  if (pollKeys_.empty()) {
    attention.store(false, std::memory_order_relaxed);
    return false;
  }
  key = pollKeys_.front();
  pollKeys_.pop_front();
  return true;
}

KeyEvent ScriptedFrontend::Wait() {
  BeforeWait();
  if (!pollKeys_.empty()) {
    KeyEvent k = pollKeys_.front();
    pollKeys_.pop_front();
    return k;
  }
  if (keys_.empty()) throw ScriptExhausted{};
  KeyEvent k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace platform
