/*
 * Tests the arithmetic behind quantization without any frame or screen. Levels builds the expected
 * set of output values from the formula and Nearest picks one by search, giving a slow but
 * independent reference for Quantize. Other tests pin down rounding of ties, clipping, the reading
 * of the bit text and the errors thrown. In use the functions follow each other: ReadQuantizerBits
 * gives a bit count, QuantizerLevels turns it into a level count, and Quantize takes that count.
 */
#include "modules/analog/quantizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"

namespace {

// The levels of the quantizer as its description gives them: L levels dynamic (+-0.5 .. +-a) / a
// without a zero level, L - 1 levels dynamic (-(L/2 - 1) .. L/2 - 1) / a with it, a = (L - 1) / 2.
std::vector<double> Levels(double dynamic, int levels, bool zeroLevel) {
  // Half the number of steps between the outer levels: 3.5 for 8 levels, so neighbours are dynamic
  // / 3.5 apart.
  double a = (levels - 1) / 2.0;
  std::vector<double> v;
  if (zeroLevel) {
    // For 8 levels q runs from -3 to 3, which makes 7 values. With 2 levels the range shrinks to
    // the single value 0.
    for (int q = -(levels / 2 - 1); q <= levels / 2 - 1; ++q) v.push_back(dynamic * q / a);
  } else {
    for (int i = 0; i < levels; ++i) v.push_back(dynamic * (i - a) / a);
  }
  return v;
}

// The level nearest to x (the upper one of two equally near).
double Nearest(const std::vector<double>& levels, double x) {
  double best = levels.front();
  // A later level wins a tie, with 1e-12 of slack for rounding. That is the upper one only if the
  // list ascends; for a negative dynamic it descends, which does no harm as long as ties are not
  // tried.
  for (double l : levels)
    if (std::fabs(l - x) <= std::fabs(best - x) + 1e-12) best = l;
  return best;
}

TEST(Quantizer, GivesTheNearestLevelAndClipsAtTheDynamic) {
  struct Case {
    double dynamic;
    int levels;
    bool zeroLevel;
  };
  // The negative dynamic yields the same set of levels as +2, so its sign must not affect the
  // result.
  static const Case kCases[] = {{1, 2, false},     {1, 2, true},     {1.4, 16, false}, {1.4, 16, true},
                                {0.3, 256, false}, {0.3, 256, true}, {-2, 8, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "dynamic " << c.dynamic << ", " << c.levels << " levels, zero level "
                                      << c.zeroLevel);
    std::vector<double> levels = Levels(c.dynamic, c.levels, c.zeroLevel);
    EXPECT_EQ(levels.size(), static_cast<size_t>(c.zeroLevel ? c.levels - 1 : c.levels));
    // The sweep limits need a positive width even when the dynamic is negative.
    double d = std::fabs(c.dynamic);
    // A sweep from beyond -dynamic to beyond +dynamic, avoiding the exact midpoints between levels.
    for (int i = -1000; i <= 1000; ++i) {
      // Runs from about -1.5 d to 1.5 d, so clipping is exercised on both sides. The offset 0.3183
      // also keeps x away from 0, which is a midpoint when there is no zero level.
      double x = d * 1.5 * (i + 0.3183) / 1000;
      double q = Quantize(x, c.dynamic, c.levels, c.zeroLevel);
      EXPECT_NEAR(q, Nearest(levels, x), 1e-12) << "x = " << x;
    }
  }
}

TEST(Quantizer, EightBitsOverADynamicOf1Point4) {
  const double step = 2 * 1.4 / 255;
  struct Case {
    double x;
    bool zeroLevel;
    double expected;
  };
  // A tie goes to the higher level, not away from zero: step / 2 becomes step, but -step / 2
  // becomes 0.
  const Case kCases[] = {
      {0, false, step / 2},   {0, true, 0},  // no zero level: 0 goes to half a step (+0.00549)
      {2, false, 1.4},        {-2, false, -1.4}, {2, true, 1.4 - step / 2}, {-2, true, -1.4 + step / 2},
      {step / 2, true, step},  // halves round upward
      {-step / 2, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "x = " << c.x << ", zero level " << c.zeroLevel);
    EXPECT_NEAR(Quantize(c.x, 1.4, 256, c.zeroLevel), c.expected, 1e-14);
  }
  // Checks against a written figure, 1.4 / 255, so the test does not depend only on its own step
  // formula.
  EXPECT_NEAR(Quantize(0, 1.4, 256, false), 0.00549, 5e-6);
}

TEST(Quantizer, OneBitGivesTwoLevelsOrOnlyZero) {
  // With two levels the outputs are -1 and +1. With the zero level just one value remains, so even
  // 5 gives 0.
  for (double x : {-3.0, -0.2, 0.0, 0.7, 5.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(std::fabs(Quantize(x, 1, 2, false)), 1.0);
    EXPECT_EQ(Quantize(x, 1, 2, true), 0.0);
  }
}

TEST(Quantizer, BitsAreReadWithTheirLeadingZero) {
  struct Case {
    const char* text;
    int bits;
    bool zeroLevel;
  };
  // The reader rounds 7.5 to 8, limits 1E9 to 32767 and gives 0 for text without a number. It
  // accepts 999, since the range is enforced later by QuantizerLevels.
  static const Case kCases[] = {{"8", 8, false},   {"08", 8, true},       {" 08 ", 8, true}, {"999", 999, false},
                                {"7.5", 8, false}, {"1E9", 32767, false}, {"abc", 0, false}, {"", 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    QuantizerBits q = ReadQuantizerBits(c.text);
    EXPECT_EQ(q.bits, c.bits);
    EXPECT_EQ(q.zeroLevel, c.zeroLevel);
  }
}

TEST(Quantizer, LevelCountsAndRefusals) {
  EXPECT_EQ(QuantizerLevels(1), 2);
  EXPECT_EQ(QuantizerLevels(8), 256);
  EXPECT_EQ(QuantizerLevels(30), 1 << 30);
  for (int bits : {0, 31, -1}) {
    SCOPED_TRACE(bits);
    try {
      QuantizerLevels(bits);
      // Reached only if nothing was thrown. It records a failure, so a silent return cannot pass.
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kIllegalFunctionCall);
    }
  }
  struct Case {
    double dynamic;
    int levels;
  };
  // A zero dynamic makes the step 0, and one level leaves no interval between levels. Both count
  // as a division by zero, as does a level count of 0.
  for (const Case& c : {Case{0, 256}, Case{1, 1}, Case{1, 0}}) {
    SCOPED_TRACE(::testing::Message() << "dynamic " << c.dynamic << ", " << c.levels << " levels");
    try {
      Quantize(0.5, c.dynamic, c.levels, false);
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kDivisionByZero);
    }
  }
  // 30 bits: the finest quantizer still lands within half a step.
  double step = 2.0 / ((1 << 30) - 1);
  // The step is about 1.9e-9 here, so the allowed error is under 1e-9 and a loss of precision in
  // the level index would show.
  EXPECT_NEAR(Quantize(0.123456789, 1, 1 << 30, true), 0.123456789, step / 2);
}

}  // namespace
