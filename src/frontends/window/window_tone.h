// The PC's speaker in the desktop window: a square wave on the sound output (SDL audio), opened
// at the first tone.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace frontends {

// `seconds` of a square wave of `hertz` at `rate` samples per second, at a fifth of full scale;
// empty for a frequency that cannot be heard at that rate (under 20 Hz or above rate / 2).
std::vector<int16_t> SquareWave(int hertz, double seconds, int rate);

class WindowTone {
 public:
  ~WindowTone() { Close(); }
  // Starts a tone of `hertz` for `seconds` (at most 5), cutting short one still sounding; returns
  // at once. False when there is no sound output (the caller then flashes the window).
  bool Play(int hertz, double seconds);
  void Close();

 private:
  bool Open();
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  bool tried_ = false;
};

}  // namespace frontends
