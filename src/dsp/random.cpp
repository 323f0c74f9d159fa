#include "dsp/random.h"

#include <cmath>
#include <cstdint>

#include "platform/frontend.h"

namespace random_detail {

void Mt19937::Twist() { TwistWords(); }

Mt19937 generator(kFixedSeed);

}  // namespace random_detail

namespace {

// The fixed state, already twisted: a re-initiation copies it instead of seeding and twisting again
// (the pseudo-random symbols re-initiate at every run).
constexpr random_detail::Mt19937 kFixedStart = random_detail::Mt19937::Twisted(random_detail::kFixedSeed);

}  // namespace

void RandomizeFixed() { random_detail::generator = kFixedStart; }

void RandomizeTimer() {
  double ms = std::floor(platform::Front().Seconds() * 1000.0);
  if (!(ms >= 0) || ms > 4294967295.0) ms = 0;
  random_detail::generator.Seed(static_cast<std::uint32_t>(ms));
}
