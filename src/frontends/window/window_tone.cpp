/*
 * Builds a square wave as 16-bit samples and queues it on an SDL audio device. The device is
 * opened by the first tone, and the rate SDL grants decides how many samples a tone takes. Closing
 * forgets the attempt, so a later tone tries to open again.
 */
#include "frontends/window/window_tone.h"

#include <algorithm>
#include <cmath>

namespace frontends {

namespace {
constexpr double kLongestTone = 5;  // seconds
constexpr int16_t kLevel = 32767 / 5;
}  // namespace

std::vector<int16_t> SquareWave(int hertz, double seconds, int rate) {
  std::vector<int16_t> samples;
  // Above rate / 2 a half period would be shorter than one sample. The test !(seconds > 0) also
  // turns away NaN.
  if (hertz < 20 || rate <= 0 || 2.0 * hertz > rate || !(seconds > 0)) return samples;
  const auto count = static_cast<size_t>(std::min(seconds, kLongestTone) * rate);
  samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Half periods counted in whole samples from the start, so that every period has the same shape.
    const auto half = static_cast<long long>(std::floor(2.0 * hertz * static_cast<double>(i) / rate));
    // At 441 Hz and 44100 samples per second, half is i / 50 rounded down: samples 0..49 are high,
    // 50..99 low.
    samples[i] = half % 2 == 0 ? kLevel : static_cast<int16_t>(-kLevel);
  }
  return samples;
}

bool WindowTone::Open() {
  // A failed opening is remembered too: until Close, later tones return false without asking SDL
  // again.
  if (tried_) return device_ != 0;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Only the frequency may differ from the one asked for, so it is read back here.
  rate_ = have.freq;
  return true;
}

bool WindowTone::Play(int hertz, double seconds) {
  if (!Open()) return false;
  const std::vector<int16_t> wave = SquareWave(hertz, seconds, rate_);
  SDL_ClearQueuedAudio(device_);
  if (!wave.empty()) SDL_QueueAudio(device_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(int16_t)));
  // SDL opens a device paused; nothing sounds before this call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowTone::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_ = 0;
  tried_ = false;
}

}  // namespace frontends
