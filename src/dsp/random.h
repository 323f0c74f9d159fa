// Rnd: the one program-wide uniform generator, values in [0, 1).
// The generator is the 32-bit Mersenne Twister MT19937 (the outputs of std::mt19937); each value
// is the 24 high bits of one output divided by 2^24, so it is exact in single precision.
#pragma once
#include <cstdint>

namespace random_detail {

constexpr std::uint32_t kFixedSeed = 4294967295u;

// MT19937 as std::mt19937 defines it (same seeding, same outputs). A draw is inline, the twist of
// the 624 words out of line; the state after the fixed seed, and after its first twist, are made
// at compile time.
class Mt19937 {
 public:
  static constexpr int kWords = 624;

  constexpr explicit Mt19937(std::uint32_t seed) { Seed(seed); }

  constexpr void Seed(std::uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kWords; ++i)
      state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    next_ = kWords;
  }

  std::uint32_t operator()() {
    if (next_ >= kWords) Twist();
    std::uint32_t y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
  }

  // The state just seeded with `seed` and twisted once: the same outputs follow.
  static constexpr Mt19937 Twisted(std::uint32_t seed) {
    Mt19937 g(seed);
    g.TwistWords();
    return g;
  }

  void Twist();

 private:
  // The three runs of words without a wrap-around index: word i takes words i + 1 and i + 397,
  // modulo 624, as they stand at that moment (the last 227 words see words already twisted).
  constexpr void TwistWords() {
    constexpr int kShift = 397;
    int i = 0;
    for (; i < kWords - kShift; ++i) state_[i] = TwistedWord(state_[i], state_[i + 1], state_[i + kShift]);
    for (; i < kWords - 1; ++i) state_[i] = TwistedWord(state_[i], state_[i + 1], state_[i + kShift - kWords]);
    state_[kWords - 1] = TwistedWord(state_[kWords - 1], state_[0], state_[kShift - 1]);
    next_ = 0;
  }
  static constexpr std::uint32_t TwistedWord(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    const std::uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
  }

  std::uint32_t state_[kWords] = {};
  int next_ = kWords;
};

// The program's generator, in its fixed state at the start.
extern Mt19937 generator;

}  // namespace random_detail

inline double Rnd() { return static_cast<double>(random_detail::generator() >> 8) / 16777216.0; }
// Re-initiates the generator to its fixed state (the same sequence after every call): MT19937
// seeded with 4294967295, the 32-bit pattern of -1. The program starts in that state too.
void RandomizeFixed();
// Seeds the generator from the time of day (milliseconds since midnight).
void RandomizeTimer();
