// The signature search on a channel whose RMS error jumps above the threshold beyond a critical
// selectivity.
#include "modules/digital/equalizer_signature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Outcome {
  std::vector<double> tries;  // selectivities tried, in order
  std::vector<SignatureSearch::Taps> taps;
  bool found = false;
  double result = 0;
};

// Runs the search from `start` on a channel passing (RMS error 5 %) up to `critical` dB and
// failing (20 %) beyond, with the threshold 10 %.
Outcome Search(double start, double dRo, double critical, double roLogMax) {
  SignatureSearch search(start, dRo, 10, roLogMax);
  Outcome o;
  SignatureSearch::Taps taps;
  for (;;) {
    o.tries.push_back(search.Selectivity());
    if (o.tries.size() > 1000) break;
    if (!search.Next(search.Selectivity() > critical ? 20 : 5, taps)) break;
    o.taps.push_back(taps);
  }
  o.found = search.Found();
  o.result = search.Result();
  return o;
}

TEST(SignatureSearch, FindsTheCriticalSelectivityToHalfItsStep) {
  struct Case {
    double start, dRo, critical;
  };
  const Case cases[] = {{10, 1, 17.3}, {10, 1, 10.2}, {0, 0.5, 23.9}, {12, 2, 12.1}, {5, 1, 28.99}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.critical);
    Outcome o = Search(t.start, t.dRo, t.critical, 30);
    ASSERT_TRUE(o.found);
    EXPECT_LE(std::abs(o.result - t.critical), t.dRo / 2 + 1e-12);
    // Whole steps of 8 dRo up to the first failure, then three halvings.
    const size_t rising = static_cast<size_t>(std::floor((t.critical - t.start) / (8 * t.dRo))) + 2;
    EXPECT_EQ(o.tries.size(), rising + 3);
  }
  Outcome o = Search(10, 1, 17.3, 30);
  EXPECT_EQ(o.tries, (std::vector<double>{10, 18, 14, 16, 17}));
  using T = SignatureSearch::Taps;
  EXPECT_EQ(o.taps, (std::vector<T>{T::kSave, T::kRestore, T::kSave, T::kSave}));
}

TEST(SignatureSearch, EndsAtOnceWhenTheFirstTryFails) {
  Outcome o = Search(10, 1, 5, 30);
  EXPECT_FALSE(o.found);
  EXPECT_EQ(o.tries.size(), 1u);
}

TEST(SignatureSearch, StopsAtTheLargestSelectivityAsked) {
  Outcome o = Search(10, 1, 1000, 30);
  ASSERT_TRUE(o.found);
  EXPECT_EQ(o.result, 30);
  EXPECT_EQ(o.tries, (std::vector<double>{10, 18, 26, 34}));
}

}  // namespace
