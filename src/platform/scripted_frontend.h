// A front end fed from a list of keys, with a virtual clock: the base of the headless front end
// and what unit tests drive screens with. Tones and pauses are recorded, never played.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/frontend_interface.h"
#include "platform/key_script.h"

namespace platform {

struct ToneRecord {
  int hertz;
  double ticks;
};

class ScriptedFrontend : public Frontend {
 public:
  ScriptedFrontend() = default;
  explicit ScriptedFrontend(const std::string& script) { Feed(script); }

  // Appends keys written in the key-script format (see key_script.h).
  void Feed(const std::string& script);
  void FeedKeys(const std::vector<KeyEvent>& keys);

  bool Poll(KeyEvent& key) override;
  KeyEvent Wait() override;
  void Refresh() override {}
  void Tone(int hertz, double ticks) override { tones.push_back({hertz, ticks}); }
  void Sleep(double seconds) override {
    EndIfRequested();
    pauses.push_back(seconds);
    clock_ += seconds;
  }
  double Seconds() override { return clock_; }

  size_t KeysLeft() const { return keys_.size(); }
  // Kept, not written: tests read them (the headless front end writes them to standard error).
  void Report(const std::string& line) override { reports.push_back(line); }

  std::vector<ToneRecord> tones;
  std::vector<double> pauses;
  std::vector<std::string> reports;

 protected:
  // Called before each key is handed out by Wait() (screen logs hook in here).
  virtual void BeforeWait() {}

 private:
  // The keys in script order. A typed-ahead key ({POLL}) is there for the polls of a computation
  // once every key before it has been taken; a wait takes it too, as a key typed ahead would be.
  std::deque<ScriptKey> keys_;
  bool TypedAheadNext() const { return !keys_.empty() && keys_.front().typedAhead; }
  double clock_ = 12 * 3600.0;
};

}  // namespace platform
