// A thread that reads the terminal: it decodes the bytes into keys and queues them, forwards the
// signals that arrive through the signal pipe, and, while the program computes, raises a refresh
// tick every 50 ms. The program's thread takes keys with Pop(), which costs one atomic load when no
// key waits, so a computation may poll once per butterfly. While the program waits (SetTicking
// off) the thread sleeps until a byte or a signal comes, the lone-ESC delay its only timer.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "frontends/terminal/key_decoder.h"
#include "platform/frontend.h"

namespace frontends {

class KeyReader {
 public:
  static constexpr int kEscDelayMs = 25;  // a lone ESC is told from a sequence after this
  static constexpr int kTickMs = 50;      // refresh tick: at most 20 redraws a second
  // Reads `inputFd` (not owned); `signalFd` (-1 for none) delivers signal numbers as bytes.
  // `onSignal` runs on the reader thread for each signal (SIGWINCH, SIGINT...) and when the input
  // ends (with SIGHUP); a WaitPop then returns.
  KeyReader(int inputFd, int signalFd, std::function<void(int)> onSignal);
  ~KeyReader();
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  // Takes the oldest key without waiting.
  bool Pop(platform::KeyEvent& key) {
    if (!hasKeys_.load(std::memory_order_acquire)) return false;
    return PopLocked(key);
  }
  // Waits at most `timeoutMs` (no limit when negative) for a key or for Wake().
  bool WaitPop(platform::KeyEvent& key, int timeoutMs);
  // Waits at most `timeoutMs` (no limit when negative) for Wake(), leaving the keys queued.
  void WaitWake(int timeoutMs);
  // Makes a WaitPop or WaitWake return now (a resize to redraw, a signal).
  void Wake();
  // Refresh ticks on (the program computes: the default) or off (it waits for a key or a time).
  void SetTicking(bool on);
  // True once per tick: time to redraw a changed screen.
  bool TickDue() { return tick_.load(std::memory_order_relaxed) && tick_.exchange(false, std::memory_order_relaxed); }
  // Waits at most `timeoutMs` for a device-attributes reply; its parameters, "" when none came.
  std::string WaitDeviceAttributes(int timeoutMs);

 private:
  bool PopLocked(platform::KeyEvent& key);
  void Run();
  void Push(const platform::KeyEvent& key);

  int inputFd_, signalFd_;
  int controlPipe_[2] = {-1, -1};  // a byte wakes the thread: to stop, or to start ticking again
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ticking_{true};
  std::function<void(int)> onSignal_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<platform::KeyEvent> keys_;
  std::string deviceAttributes_;
  bool woken_ = false;
  std::atomic<bool> hasKeys_{false};
  std::atomic<bool> tick_{false};
  std::thread thread_;
};

}  // namespace frontends
