/*
 * One queue of keys is served two ways: a wait takes whatever key is in front, a poll only a
 * typed-ahead one, and `attention` is raised when Feed or a wait leaves such a key in front.
 */
#include "platform/scripted_frontend.h"

namespace platform {

void ScriptedFrontend::Feed(const std::string& script) {
  for (const ScriptKey& k : ParseKeyScript(script)) keys_.push_back(k);
  if (TypedAheadNext()) attention.store(true, std::memory_order_relaxed);
}

void ScriptedFrontend::FeedKeys(const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& k : keys) keys_.push_back({k, false});
}

bool ScriptedFrontend::Poll(KeyEvent& key) {
  EndIfRequested();
  if (!TypedAheadNext()) {
    attention.store(false, std::memory_order_relaxed);
    return false;
  }
  key = keys_.front().key;
  keys_.pop_front();
  return true;
}

KeyEvent ScriptedFrontend::Wait() {
  EndIfRequested();
  // Comes before the empty check, so the hook also runs for the wait that finds no key left.
  BeforeWait();
  if (keys_.empty()) throw ScriptExhausted{};
  KeyEvent k = keys_.front().key;
  keys_.pop_front();
  if (TypedAheadNext()) attention.store(true, std::memory_order_relaxed);
  return k;
}

}  // namespace platform
