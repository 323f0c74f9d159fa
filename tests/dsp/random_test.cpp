/*
 * Tests the generator behind Rnd against the standard library's MT19937 and against the statistics
 * of a uniform distribution. Rnd draws from one shared sequence that RandomizeFixed and
 * RandomizeTimer restart, so each test seeds first and the order of draws matters. Timer seeding
 * needs a front end for its clock, so those tests install a scripted one and detach it before it
 * goes out of scope.
 */
#include "dsp/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/frontend.h"
#include "platform/scripted_frontend.h"

namespace {

std::vector<double> Draw(int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(Rnd());
  return v;
}

// The values the standard MT19937 gives from `seed`, as Rnd makes them.
std::vector<double> StandardDraw(std::uint32_t seed, int count) {
  std::mt19937 reference(seed);
  std::vector<double> v;
  // Dropping the low 8 bits leaves 24, so the largest result is 16777215/16777216, just under 1.
  for (int i = 0; i < count; ++i) v.push_back(static_cast<double>(reference() >> 8) / 16777216.0);
  return v;
}

// Past several blocks of 624 words, after the fixed and the timer seeds, and after a fixed
// re-initiation made in the middle of a block.
TEST(RandomTest, TheSequencesAreThoseOfTheStandardMt19937) {
  RandomizeFixed();
  EXPECT_EQ(Draw(3000), StandardDraw(4294967295u, 3000));
  // 3000 draws end 504 words into the fifth block, so seeding again must discard the 120 words
  // left.
  RandomizeFixed();
  EXPECT_EQ(Draw(2000), StandardDraw(4294967295u, 2000));
  platform::ScriptedFrontend front;
  platform::SetFrontend(&front);
  front.Sleep(3723.456);
  // The seed is the clock in whole milliseconds, rounded down: 1.2345 s would give 1234.
  const double ms = std::floor(front.Seconds() * 1000.0);
  RandomizeTimer();
  EXPECT_EQ(Draw(1500), StandardDraw(static_cast<std::uint32_t>(ms), 1500));
  platform::SetFrontend(nullptr);
}

TEST(RandomTest, FixedReinitiationRepeatsTheSequence) {
  RandomizeFixed();
  std::vector<double> first = Draw(1000);
  Draw(17);
  RandomizeFixed();
  EXPECT_EQ(Draw(1000), first);
}

TEST(RandomTest, ValuesAreUniformIn0To1AndExactInSinglePrecision) {
  RandomizeFixed();
  const int count = 200000;
  double sum = 0, sumSquares = 0;
  int buckets[10] = {};
  for (int i = 0; i < count; ++i) {
    double u = Rnd();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    ASSERT_EQ(static_cast<double>(static_cast<float>(u)), u);
    // Each value is a whole multiple of 2^-24.
    ASSERT_EQ(std::ldexp(u, 24), std::floor(std::ldexp(u, 24)));
    sum += u;
    sumSquares += u * u;
    // The index stays within 0 to 9 because u was just shown to be below 1.
    ++buckets[static_cast<int>(u * 10)];
  }
  // Mean 1/2 and variance 1/12, within 5 standard errors.
  EXPECT_NEAR(sum / count, 0.5, 5 * std::sqrt(1.0 / 12 / count));
  EXPECT_NEAR(sumSquares / count - 0.25, 1.0 / 12, 0.002);
  // One standard deviation is about 134, so each bucket must hold 20000 give or take 671.
  for (int b : buckets) EXPECT_NEAR(b, count / 10, 5 * std::sqrt(count * 0.1 * 0.9));
}

TEST(RandomTest, TimerSeedFollowsTheTimeOfDay) {
  platform::ScriptedFrontend front;
  platform::SetFrontend(&front);
  RandomizeTimer();
  std::vector<double> atNoon = Draw(20);
  // The scripted clock has not moved, so the seed is the same. The later sleep of 1.5 s shifts it
  // by 1500.
  RandomizeTimer();
  EXPECT_EQ(Draw(20), atNoon);
  front.Sleep(1.5);
  RandomizeTimer();
  EXPECT_NE(Draw(20), atNoon);
  RandomizeFixed();
  EXPECT_NE(Draw(20), atNoon);
  platform::SetFrontend(nullptr);
}

}  // namespace
