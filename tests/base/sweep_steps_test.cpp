#include "base/sweep_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> ValuesOf(double first, double last, double step) {
  std::vector<double> values;
  for (SweepSteps s(first, last, step); !s.Done() && values.size() < 100; s.Next()) values.push_back(s.Value());
  return values;
}

TEST(SweepSteps, CountsByAdditionTowardsTheLastValue) {
  struct Case {
    double first, last, step;
    std::vector<double> values;
  };
  const Case cases[] = {
      {1, 5, 1, {1, 2, 3, 4, 5}},
      {2, 1, -0.5, {2, 1.5, 1}},
      {1, 5, 0, {1}},           // a step of 0: one value, not an endless sweep
      {1e20, 2e20, 1, {1e20}},  // a step too small to move the value
      {3, 1, 1, {}},            // already past the last value
      {1, 3, -1, {}},
      {-1, -1, 0.5, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " to " << c.last << " by " << c.step);
    EXPECT_EQ(ValuesOf(c.first, c.last, c.step), c.values);
  }
}

TEST(SweepSteps, TenthsFromZeroToOneGiveElevenValuesWithTheirRounding) {
  const std::vector<double> v = ValuesOf(0, 1, 0.1);
  ASSERT_EQ(v.size(), 11u);
  EXPECT_EQ(v[3], 0.1 + 0.1 + 0.1);  // 0.30000000000000004, not 0.3
  EXPECT_LT(v[10], 1.0);             // ten additions fall just short of 1
}

}  // namespace
