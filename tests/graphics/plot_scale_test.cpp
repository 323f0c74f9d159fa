/*
 * Checks the numbers that plots are scaled with: the text rows of labels and ordinates, and the
 * minima, maxima, spans and moduli that ComputeStats stores in a PlotCall. Row calculations depend
 * on those statistics, so they are tested on a call that has already been through ComputeStats.
 * The remaining tests cover input that leaves no usable range or too few elements, ending in an
 * error or a text message in place of a plot.
 */
#include "graphics/plot_scale.h"

#include "graphics/plot_arrays.h"
#include "graphics/plot_labels.h"
#include "graphics/plot_support.h"
#include "platform/frontend.h"

namespace {

class PlotScaleTest : public PlotTest {};

TEST_F(PlotScaleTest, CurveNameRowsUseSinglePrecisionFactors) {
  // 25 rows show why precision matters: 0.7 in single precision is slightly below 0.7, so 25 times
  // it stays under 17.5 and rounds to 17, not 18.
  const struct { int R, r7, r3; } cases[] = {{25, 17, 8}, {30, 21, 9}, {43, 30, 13}, {60, 42, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.R);
    EXPECT_EQ(UpperLabelRow(c.R), c.r7);
    EXPECT_EQ(LowerLabelRow(c.R), c.r3);
  }
}

TEST_F(PlotScaleTest, RowOfOrdinateFollowsTheMarginsAndTheVerticalMargin) {
  Frame(32, "T");
  S.A(1) = 1;
  PlotCall c = Call("S", "R", "A");  // mode 9: 640 x 344, 43 rows of 8 pixels
  // A margin of 0.25 adds a quarter of the span above and below, so ordinates 0 and 1 move from 41
  // rows apart to 28. Row 0 means off the screen, in either direction.
  const struct {
    double m, y;
    int row;
  } cases[] = {
      {0, 1, 2}, {0, 0, 43}, {0, 0.5, 22}, {0.25, 1, 8}, {0.25, 0, 36}, {0, 1e6, 0}, {0, -1e6, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "m " << k.m << " y " << k.y);
    c.verticalMargin = k.m;
    EXPECT_EQ(RowOfOrdinate(c, k.y), k.row);
  }
}

TEST_F(PlotScaleTest, StatisticsAndTheWideningOfAConstantArray) {
  Frame(4, "T");
  // The largest modulus comes from sample 2, sqrt(3 * 3 + 0.5 * 0.5), and the smallest from sample
  // 3, where only b is nonzero.
  const double a[4] = {1, -2, 3, 0}, b[4] = {0.5, 0.5, 0.5, 0.5};
  for (int i = 0; i < 4; ++i) {
    S.A(i) = a[i];
    S.B(i) = b[i];
  }
  PlotCall c = Call("S", "R", "AB");
  EXPECT_EQ(c.stats.minA, -2);
  EXPECT_EQ(c.stats.maxA, 3);
  EXPECT_EQ(c.stats.spanA, 5);
  EXPECT_DOUBLE_EQ(c.stats.spanB, 5.0 / 10000);  // a constant second array gets a tiny span
  EXPECT_DOUBLE_EQ(c.stats.maxMod, std::sqrt(9.25));
  EXPECT_DOUBLE_EQ(c.stats.minMod, 0.5);
  // gmax and gmin span both arrays together, so they come from a here.
  EXPECT_EQ(c.stats.gmax, 3);
  EXPECT_EQ(c.stats.gmin, -2);
}

TEST_F(PlotScaleTest, ResultCurvesOfErrorRatesTakeTheLargerMinimum) {
  Array<double> first(0, 2), second(0, 2);
  first(0) = -6, first(1) = -4, first(2) = -1;
  second(0) = -3, second(1) = -2, second(2) = -1.5;
  Array<std::string> labels(0, 6);
  labels(0) = "BER";
  // Filled in by hand because the fixture's Call always plots S.A and S.B.
  PlotCall c;
  c.n = 3;
  c.first = &first;
  c.second = &second;
  c.arrays = "SPE";
  c.labels = &labels;
  ASSERT_TRUE(ComputeStats(c));
  EXPECT_EQ(c.stats.gmin, -3);
  labels(0) = "";
  ASSERT_TRUE(ComputeStats(c));
  EXPECT_EQ(c.stats.gmin, -6);
  // A lower bound that reaches the top leaves no range to scale on: division by zero.
  labels(0) = "BER";
  // The larger minimum is now max(-6, -1) = -1, equal to the common maximum.
  second(0) = second(1) = second(2) = -1;
  try {
    ComputeStats(c);
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kDivisionByZero);
  }
}

TEST_F(PlotScaleTest, ArraysShorterThanThePointCountRaiseSubscriptError) {
  // With n = 4 the last index is 3, which second has and first lacks.
  Array<double> first(0, 2), second(0, 3);
  PlotCall c;
  c.n = 4;
  c.first = &first;
  c.second = &second;
  try {
    ComputeStats(c);
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kSubscriptOutOfRange);
  }
}

TEST_F(PlotScaleTest, BothArraysConstantShowTheirValuesAndDrawNothing) {
  Frame(16, "T");
  S.A.Fill(1.5);
  S.B.Fill(-2);
  // The single key answers the wait that follows the message.
  PlotRecorder f("x");
  platform::SetFrontend(&f);
  std::string arrays = "AB", answer = "unchanged", eye = "N";
  Array<std::string> labels(0, 6);
  PlotArrays(S.N, S.A, S.B, "S", "R", arrays, labels, answer, eye);
  EXPECT_TRUE(f.shots.empty());
  ASSERT_EQ(f.waits.size(), 1u);
  EXPECT_TRUE(Shows(f.waits[0], "Both arrays are constant :"));
  // A positive number has a blank where the minus sign would stand, hence two spaces here and one
  // before -2.
  EXPECT_TRUE(Shows(f.waits[0], "Real part     =  1.5 "));
  EXPECT_TRUE(Shows(f.waits[0], " Imaginary part = -2 "));
  EXPECT_EQ(answer, "unchanged");
  EXPECT_EQ(platform::Graphics().Mode(), 0);
  EXPECT_EQ(CurrentBg(), S.ColorBack);
}

}  // namespace
