#include "dsp/random.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/frontend.h"

namespace {

constexpr std::uint32_t kFixedSeed = 4294967295u;

// MT19937 as std::mt19937 defines it (same seeding, same outputs), with the block of 624 words
// that follows the fixed seed made once: a fixed re-initiation copies it instead of seeding and
// twisting again (the pseudo-random symbols re-initiate at every run).
class Mt19937 {
 public:
  static constexpr int kWords = 624;

  explicit Mt19937(std::uint32_t seed) { Seed(seed); }

  void Seed(std::uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kWords; ++i)
      state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    next_ = kWords;
  }

  // The state of a generator just seeded with `seed` and twisted once: the same outputs follow.
  static Mt19937 Twisted(std::uint32_t seed) {
    Mt19937 g(seed);
    g.Twist();
    return g;
  }

  std::uint32_t operator()() {
    if (next_ >= kWords) Twist();
    std::uint32_t y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
  }

 private:
  void Twist() {
    for (int i = 0; i < kWords; ++i) {
      const std::uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % kWords] & 0x7fffffffu);
      state_[i] = state_[(i + 397) % kWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    next_ = 0;
  }

  std::array<std::uint32_t, kWords> state_{};
  int next_ = kWords;
};

const Mt19937& FixedStart() {
  static const Mt19937 start = Mt19937::Twisted(kFixedSeed);
  return start;
}

Mt19937& Generator() {
  static Mt19937 generator = FixedStart();
  return generator;
}

}  // namespace

double Rnd() { return static_cast<double>(Generator()() >> 8) / 16777216.0; }

void RandomizeFixed() { Generator() = FixedStart(); }

void RandomizeTimer() {
  double ms = std::floor(platform::Front().Seconds() * 1000.0);
  if (!(ms >= 0) || ms > 4294967295.0) ms = 0;
  Generator().Seed(static_cast<std::uint32_t>(ms));
}
