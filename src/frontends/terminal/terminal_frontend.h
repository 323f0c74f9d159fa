// The terminal front end (ncursesw): shows the virtual screen centred in the terminal, text with
// its colours and code page 437 characters as Unicode, graphics screens as braille characters or
// sixel pictures; reads keys through a reader thread; restores the terminal on every way out.
// F12 writes the current screen as SCREENnn.PNG in the working directory.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontends/options.h"
#include "frontends/terminal/key_reader.h"
#include "platform/frontend.h"

struct screen;  // the curses screen (SCREEN)

namespace frontends {

class TerminalFrontend : public platform::Frontend {
 public:
  // Shows the screen on the terminal open as `inFd`/`outFd` (standard input and output by default).
  explicit TerminalFrontend(SixelChoice sixel, int inFd = 0, int outFd = 1)
      : sixelChoice_(sixel), inFd_(inFd), outFd_(outFd) {}
  ~TerminalFrontend() override { Stop(); }

  // Takes over the terminal: curses screen, raw mode, signal handlers,
  // key reader. False, with a message, when the terminal cannot be used.
  bool Start(std::string& error);
  // Gives the terminal back as it was; safe to call more than once.
  void Stop();

  bool Poll(platform::KeyEvent& key) override;
  platform::KeyEvent Wait() override;
  void Refresh() override { Draw(false); }
  void Tone(int hertz, double ticks) override;
  void Sleep(double seconds) override;
  double Seconds() override;
  // Kept until Stop() has given the terminal back, then written to standard error.
  void Report(const std::string& line) override;

 private:
  using Clock = std::chrono::steady_clock;

  // Shows the screen if anything changed since the last draw (or always with `force`).
  void Draw(bool force);
  void DrawLocked();
  void DrawGraphics(int top, int left);
  bool TooSmall() const;
  // Keys the front end keeps for itself (F11, F12); true when `key` was one.
  bool OwnKey(const platform::KeyEvent& key);
  void SaveScreenShot();
  void CloseFiles();
  // Runs on the key reader thread.
  void OnSignal(int sig);
  // Milliseconds until `until` or the end of the note shown, whichever comes first (-1: never).
  int MillisecondsToRedraw(Clock::time_point until) const;
  class Idle;

  SixelChoice sixelChoice_;
  int inFd_, outFd_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  screen* screen_ = nullptr;
  bool sixel_ = false;
  bool started_ = false;
  std::unique_ptr<KeyReader> reader_;
  std::mutex drawMutex_;
  std::atomic<bool> resized_{false};
  std::atomic<int> terminating_{0};  // the signal that asked the program to end, 0 for none
  std::mutex endMutex_;
  std::condition_variable endAcknowledged_;
  bool stopped_ = false;  // Stop() has begun: the program's thread is ending in order

  // What the terminal shows, to skip unchanged redraws.
  struct Shown {
    uint64_t text = 0, graphics = 0;
    int mode = -1, cursorRow = 0, cursorCol = 0, lines = 0, cols = 0;
    bool cursorVisible = false, tooSmall = false, note = false, valid = false;
    bool operator==(const Shown& o) const;
  };
  Shown Current() const;
  Shown shown_;
  int cursorState_ = -1;
  bool sixelOnScreen_ = false;
  Clock::time_point lastSixel_{};

  std::vector<std::string> reports_;  // lines for standard error, written after Stop()
  std::string note_;                  // shown over the key line until noteUntil_
  Clock::time_point noteUntil_{};
};

}  // namespace frontends
