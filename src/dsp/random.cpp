/*
 * Numbers are drawn from one shared generator, so reseeding it changes what later callers get.
 */
#include "dsp/random.h"

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/frontend.h"

namespace {

constexpr std::uint32_t kFixedSeed = 4294967295u;

std::mt19937& Generator() {
  static std::mt19937 generator(kFixedSeed);
  return generator;
}

}  // namespace

double Rnd() { return static_cast<double>(Generator()() >> 8) / 16777216.0; }

void RandomizeFixed() { Generator().seed(kFixedSeed); }

void RandomizeTimer() {
  double ms = std::floor(platform::Front().Seconds() * 1000.0);
  // The negated test also catches NaN; out-of-range values would make the conversion below
  // undefined.
  if (!(ms >= 0) || ms > 4294967295.0) ms = 0;
  Generator().seed(static_cast<std::uint32_t>(ms));
}
