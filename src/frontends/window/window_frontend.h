// The desktop window front end (SDL2, --window): the virtual PC's screen drawn at its own pixels,
// the text screen with 8 x 16 cells and every graphics mode at its size, scaled smoothly to fill
// the window (or by the largest whole factor it allows, --window-scale whole) and centred
// (letter-boxed) in a window the user may resize; the
// PC's 16 colours, blinking text and the blinking text cursor in text mode. Keys come from the
// keyboard as the PC gives them (window_keys.h); PRTSCR (and F12) write the screen as SCREENnn.PNG
// and name it in the window's title for three seconds; a beep is a square-wave tone, or a flash of
// the window without a sound output. Closing the window ends the program in order (WindowClosed);
// a signal that asked for the end (end_signals.h) ends it as in the terminal (Terminated).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>

#include "frontends/scaled_picture.h"
#include "frontends/window/window_tone.h"
#include "platform/frontend.h"

namespace frontends {

class WindowFrontend : public platform::Frontend {
 public:
  explicit WindowFrontend(ScaleMode scale = ScaleMode::kSmooth) : scale_(scale) {}
  ~WindowFrontend() override { Stop(); }
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  // Opens the window on the display. False, with a message, when there is none to open it on.
  bool Start(std::string& error);
  // Closes the window; safe to call more than once.
  void Stop();

  bool Poll(platform::KeyEvent& key) override;
  platform::KeyEvent Wait() override;
  void Refresh() override { Draw(false); }
  void Tone(int hertz, double ticks) override;
  void Sleep(double seconds) override;
  double Seconds() override;

 private:
  ScaleMode scale_;
  // Takes every pending window event: keys into the queue, closing, resizing.
  void Pump();
  void Handle(const SDL_Event& e);
  // Throws when a signal asked the program to end or the window was closed.
  void CheckEnd() const;
  // Shows the screen if anything shown changed since the last draw (or always with `force`).
  void Draw(bool force);
  // Milliseconds until the blinking or the title note next change (at most a tenth of a second,
  // so that a signal is seen soon).
  uint32_t NextChange() const;
  void SaveScreenShot();

  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // the window's pixels, 32 bits each
  SDL_TimerID timer_ = 0;
  bool started_ = false, closed_ = false, dirty_ = true;
  std::deque<platform::KeyEvent> keys_;
  WindowTone tone_;
  std::string note_;  // shown in the title until noteUntil_
  uint64_t noteUntil_ = 0;

  // What the window shows, to skip unchanged redraws.
  struct Shown {
    uint64_t text = 0, graphics = 0;
    int mode = -1, cursorRow = 0, cursorCol = 0, width = 0, height = 0;
    bool blinkHidden = false, cursorShown = false, valid = false;
    bool operator==(const Shown& o) const;
  };
  Shown shown_;
};

}  // namespace frontends
