/*
 * Tests the Shift module, which delays a signal in time or moves its spectrum by whole bins. A
 * delay is checked by transforming the result back and finding an impulse one sample later, a
 * frequency shift by comparing each bin with the one it came from. Field 1 picks the kind, field 2
 * holds the time and field 3 the frequency, and the entry check skips the value that is not
 * needed. Refused runs must show a message, end the chain and leave the spectrum as it was.
 */
#include "modules/channel/shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

// N = 256 and dT = 10 ns: dF = 0.390625 MHz exactly, so 2.5 dF is 0.9765625 MHz.
constexpr int kN = 256;
// Equals 25/64, which binary stores exactly, so multiples of dF are free of rounding and the
// half-bin cases are true ties.
constexpr double kDfMhz = 0.390625;

class ShiftTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(kN, "F");
    S.CanalCount = 3;
    S.CurrentPos = 1;
    // Irregular values make a rotation by the wrong number of bins visible.
    for (int k = 0; k < kN; ++k) {
      S.A(k) = std::sin(0.7 * k) + 0.01 * k;
      S.B(k) = std::cos(1.3 * k * k);
    }
  }
};

TEST_F(ShiftTest, OneSampleOfDelayMovesATimeImpulseOneSampleLater) {
  S.Domain = "T";
  S.A.Fill(0);
  S.B.Fill(0);
  S.A(0) = 1;
  // The frame step is 10 ns, so a delay of 10 means exactly one sample.
  Compute(Shift, {{1, "TIME"}, {2, "10"}});
  EXPECT_EQ(ScreenRow(5), "Time shift" + Using("#########.##", 10) + " ns");
  ASSERT_EQ(S.Domain, "F");
  // The module leaves its result in the frequency domain, so it is transformed back to look for
  // the impulse.
  FFT(S.A, S.B);
  for (int n = 0; n < kN; ++n) {
    EXPECT_NEAR(S.A(n), n == 1 ? 1.0 : 0.0, 1e-12) << n;
    EXPECT_NEAR(S.B(n), 0.0, 1e-12) << n;
  }
  // The position has not moved, so the run was not refused.
  EXPECT_EQ(S.CurrentPos, 1);
}

TEST_F(ShiftTest, FrequencyShiftsMoveTheSpectrumByWholeBins) {
  struct Case {
    double steps;  // shift asked, in frequency steps dF
    int bins;      // rotation of the spectrum
  };
  // Ties round upward, not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
  const Case kCases[] = {{2.5, 3}, {3, 3}, {-2.5, -2}, {-7, -7}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " dF");
    // Rebuilds the spectrum and the state, since the previous case rotated the bins in place.
    SetUp();
    const Array<double> re = S.A, im = S.B;
    const std::string value = Str(c.steps * kDfMhz);
    Compute(Shift, {{1, "FREQUENCY"}, {3, value}});
    EXPECT_EQ(ScreenRow(5), "Frequency shift" + Using("#####.##", c.steps * kDfMhz) + " MHz");
    // The rounding line is expected only for a fractional shift. Otherwise row 6 stays empty.
    const bool rounded = c.bins != c.steps;
    EXPECT_EQ(ScreenRow(6), rounded ? "Frequency shift rounded to " + NumText(c.bins * kDfMhz) + "MHz i.e. " +
                                          NumText(c.bins) + " samples"
                                    : "");
    for (int k = 0; k < kN; ++k) {
      // The remainder in C++ keeps the sign, so kN is added before the second one: k = 0 with 3
      // bins gives -3 and then 253.
      const int from = ((k - c.bins) % kN + kN) % kN;
      // Exact equality is possible because a rotation moves values without computing with them.
      EXPECT_EQ(S.A(k), re(from)) << k;
      EXPECT_EQ(S.B(k), im(from)) << k;
    }
    EXPECT_EQ(S.Domain, "F");
  }
}

TEST_F(ShiftTest, TheValueThatDoesNotApplyIsSkipped) {
  struct Case {
    int index;
    const char* kind;
    const char* answer;
  };
  // The answer +1 steps over the next field: after choosing FREQUENCY the time is skipped, and
  // after entering a time the frequency is.
  const Case kCases[] = {
      {1, "FREQUENCY", "+1"}, {1, "TIME", "Y"}, {2, "TIME", "+1"}, {2, "FREQUENCY", "Y"}, {3, "FREQUENCY", "Y"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.index << " " << c.kind);
    SetParams(Shift, {{1, c.kind}});
    S.ParamIndex = c.index;
    S.Answer = "Y";
    Call(Shift, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
}

TEST_F(ShiftTest, UnusableValuesEndTheRunWithAMessageAndLeaveTheSignal) {
  struct Case {
    const char* kind;
    const char* time;
    const char* frequency;
    double dT;  // 0: a frame without steps
    const char* message;
  };
  // 12801 MHz is 32770.6 steps, rounded to 32771, just above the 16-bit maximum of 32767.
  const Case kCases[] = {
      {"TIME", "10", "", 0, "The frame has no time step yet:"},
      {"FREQUENCY", "", "1", 0, "The frame has no time step yet:"},
      {"SIDEWAYS", "10", "", 1e-8, "Shift in time or in frequency ?"},
      {"FREQUENCY", "", "12801", 1e-8, "Frequency shift too large:"},  // 32771 bins
      {"TIME", "1D300", "", 1e-8, "Time shift too large"},             // seconds: its phase ramp overflows
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.time << c.frequency);
    SetUp();
    S.dT = c.dT;
    // Avoids dividing by zero and gives the state of a frame whose steps are not set.
    S.dF = c.dT == 0 ? 0 : 1 / (kN * c.dT);
    // One time unit is a second here, so 1D300 is taken as 1e300 seconds.
    S.Ut = 1;
    S.TimeUnit = "s";
    // Queued before the run, as the message waits for a key.
    front.Feed("x");
    const Array<double> re = S.A, im = S.B;
    Compute(Shift, {{1, c.kind}, {2, c.time}, {3, c.frequency}});
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.Domain, "F");
    for (int k = 0; k < kN; ++k) {
      // Nothing may be shifted before the values have been checked.
      EXPECT_EQ(S.A(k), re(k));
      EXPECT_EQ(S.B(k), im(k));
    }
  }
}

}  // namespace
