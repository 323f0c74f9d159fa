/*
 * Tests delays and frequency shifts of the frame in S, rotation of an array, the phase of a point
 * and a complex gain. In TimeFreqShift, mode T turns the phases of the spectrum, mode F moves it
 * by whole bins, and a trailing A first brings a time-domain pair to frequency. It works with the
 * steps and domain held in S, so a test calls Frame and sets S.Domain first. Expected values come
 * from std::polar or index arithmetic, apart from the code under test.
 */
#include "dsp/spectral.h"
#include "frame/frame_spectral.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <complex>
#include <vector>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

using Complex = std::complex<double>;

class SpectralTest : public FreshState<platform::ScriptedFrontend> {
 protected:
  // A frame of n samples with dF = 1 MHz (the display unit), so bins print as whole MHz.
  void Frame(int n) {
    S.N = n;
    S.dF = 1e6;
    // Keeps N dT dF = 1, so a transform and its return restore the amplitude; for n = 32, dT is
    // 31.25 ns.
    S.dT = 1 / (n * S.dF);
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
  }
  Complex At(int k) const { return Complex(S.A(k), S.B(k)); }
};

TEST_F(SpectralTest, DelayOfOneSampleMovesATimeImpulse) {
  for (int n : {32, 64, 128}) {
    SCOPED_TRACE(::testing::Message() << "N = " << n);
    Frame(n);
    S.A(0) = 1;
    S.Domain = "T";
    TimeFreqShift(S.A, S.B, "TA", S.dT);
    EXPECT_EQ(S.Domain, "F");
    // The shift leaves the pair in frequency, so one more transform is needed to see the impulse
    // at its new place.
    FFT(S.A, S.B);
    for (int t = 0; t < n; ++t) {
      EXPECT_NEAR(S.A(t), t == 1 ? 1 : 0, 1e-12) << "t = " << t;
      EXPECT_NEAR(S.B(t), 0, 1e-12) << "t = " << t;
    }
  }
}

TEST_F(SpectralTest, DelayIsAPhaseRampOnPositiveAndNegativeFrequencies) {
  const int n = 32;
  for (double delayInSamples : {0.25, -3.5, 1.0}) {
    SCOPED_TRACE(::testing::Message() << "delay " << delayInSamples << " samples");
    Frame(n);
    // A flat spectrum of ones turns the result into the phase ramp itself.
    S.A.Fill(1);
    S.Domain = "F";
    double v = delayInSamples * S.dT;
    TimeFreqShift(S.A, S.B, "T", v);
    EXPECT_EQ(S.Domain, "F");
    for (int k = 0; k < n; ++k) {
      // The upper half of the bins holds the negative frequencies: for n = 32, bin 31 is -1 MHz
      // and bin 16 is -16 MHz.
      double f = (k < n / 2 ? k : k - n) * S.dF;
      Complex expected = std::polar(1.0, -2 * M_PI * f * v);
      EXPECT_LT(std::abs(At(k) - expected), 1e-12) << "k = " << k;
    }
  }
}

TEST_F(SpectralTest, FrequencyShiftRoundsToWholeBins) {
  struct Case {
    const char* mode;
    double bins;       // value in units of dF
    int shift;         // bins the spectrum moves up
    const char* line;  // printed line, "" for none
  };
  // Halves round upward, 2.5 to 3 and -2.5 to -2. The line is printed only when rounding changed
  // the value, so a shift of exactly 3 bins prints nothing.
  static const Case kCases[] = {
      {"FA", 2.5, 3, "Frequency shift rounded to  3 MHz i.e.  3  samples"},
      {"FA", 3.0, 3, ""},
      {"F", -2.5, -2, "Frequency shift rounded to -2 MHz i.e. -2  samples"},
      {"F", -7.2, -7, "Frequency shift rounded to -7 MHz i.e. -7  samples"},
      {"F", 0.0, 0, ""},
  };
  const int n = 32;
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.bins << " dF");
    // Clearing the screen puts a printed line in row 1, and the cursor row then tells whether
    // there was one.
    Cls();
    Frame(n);
    for (int k = 0; k < n; ++k) {
      // Each bin holds its own index, so the result shows where every value came from.
      S.A(k) = k;
      S.B(k) = -k;
    }
    S.Domain = "F";
    TimeFreqShift(S.A, S.B, c.mode, c.bins * S.dF);
    EXPECT_EQ(ScreenRow(1), c.line);
    EXPECT_EQ(CsrLin(), *c.line ? 2 : 1);
    for (int k = 0; k < n; ++k) {
      // % keeps the sign of its left side, so n is added and the remainder taken again: bin 0 with
      // a shift of 3 gives -3, then 29.
      int from = ((k - c.shift) % n + n) % n;
      EXPECT_EQ(At(k), Complex(from, -from)) << "k = " << k;
    }
  }
}

TEST_F(SpectralTest, AdaptationTransformsOnlyATimeDomainPair) {
  struct Case {
    const char* mode;
    const char* domainBefore;
    const char* domainAfter;
    bool transformed;
  };
  static const Case kCases[] = {
      {"FA", "T", "F", true}, {"TA", "F", "F", false}, {"XA", "T", "F", true},
      {"X", "T", "T", false}, {"F", "T", "T", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " from " << c.domainBefore);
    Frame(32);
    S.A(0) = 1;
    S.Domain = c.domainBefore;
    // With a value of 0 there is nothing to shift, so any change comes from the adaptation alone.
    TimeFreqShift(S.A, S.B, c.mode, 0.0);
    EXPECT_EQ(S.Domain, c.domainAfter);
    // A transformed impulse is flat at dT; an untouched one keeps its single sample.
    EXPECT_EQ(S.A(5), c.transformed ? S.dT : 0.0);
  }
}

TEST_F(SpectralTest, DivisionByAZeroStepRaisesError11) {
  struct Case {
    const char* mode;
    double dT, dF;
  };
  static const Case kCases[] = {{"T", 0, 1e6}, {"F", 1e-9, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    Frame(32);
    // Set after Frame, which would overwrite them. Each case zeroes only the step that its mode
    // divides by.
    S.dT = c.dT;
    S.dF = c.dF;
    S.Domain = "F";
    try {
      TimeFreqShift(S.A, S.B, c.mode, 1.0);
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kDivisionByZero);
    }
  }
}

TEST_F(SpectralTest, RotateArrayMovesContentTowardHigherIndices) {
  struct Case {
    int n, shift;
  };
  // The shifts include zero, whole turns, more than a turn and negative ones: on 8 elements both
  // 11 and -13 act as 3. In 12 by 4 and 9 by 6 count and shift share a factor, so following a
  // single cycle of moves would miss elements.
  static const Case kCases[] = {{8, 3},   {8, -3}, {8, 0}, {8, 8}, {8, 16}, {8, 11},
                                {8, -13}, {12, 4}, {9, 6}, {1, 5}, {7, 1},  {6, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", shift " << c.shift);
    // One element more than rotated: it must stay untouched.
    Array<double> x(0, c.n);
    for (int k = 0; k <= c.n; ++k) x(k) = 100 + k;
    RotateArray(x, c.n, c.shift);
    for (int k = 0; k < c.n; ++k) EXPECT_EQ(x(k), 100 + ((k - c.shift) % c.n + c.n) % c.n) << "k = " << k;
    EXPECT_EQ(x(c.n), 100 + c.n);
  }
}

TEST_F(SpectralTest, RotateArrayRefusesABadCount) {
  struct Case {
    int n, expectedError;
  };
  // A count below 1 is an illegal call, while 9 exceeds the 8 elements of the array and is a
  // subscript error.
  static const Case kCases[] = {{0, kIllegalFunctionCall}, {-4, kIllegalFunctionCall}, {9, kSubscriptOutOfRange}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "n = " << c.n);
    Array<double> x(0, 7);
    try {
      RotateArray(x, c.n, 1);
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, c.expectedError);
    }
  }
}

TEST_F(SpectralTest, PhaseOfKnownPoints) {
  // These constants are shorter than M_PI, and the exact comparisons below need the same digits as
  // PhaseOf.
  const double pi = 3.14159265358979, halfPi = 1.570796326794895;
  struct Case {
    double x, y, phase;
  };
  // The negative x axis gives -pi and not +pi, and the origin gives 0 without an error.
  const Case kCases[] = {
      {-1, 0, -pi},
      {0, -2, -halfPi},
      {0, 0, 0},
      {-1, 1, std::atan(-1.0) + pi},
      {-1, -1, std::atan(1.0) - pi},
      {1, 1, std::atan(1.0)},
      {2, 0, 0},
      {0, 3, halfPi},
      {-5, 0, -pi},
      {3, -4, std::atan(-4.0 / 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(PhaseOf(c.x, c.y), c.phase);
    // 99 is no possible phase, so an argument left unset would be noticed.
    double viaArgument = 99;
    PhaseOf(c.x, c.y, viaArgument);
    EXPECT_EQ(viaArgument, c.phase);
  }
  EXPECT_NEAR(PhaseOf(-1, 1), 3 * M_PI / 4, 1e-14);
  EXPECT_NEAR(PhaseOf(-1, -1), -3 * M_PI / 4, 1e-14);
}

TEST_F(SpectralTest, PhaseOfStaysInRangeAndMatchesTheAngle) {
  const double pi = 3.14159265358979;
  for (int i = -180; i < 180; i += 5) {
    double angle = i * M_PI / 180;
    double x = 2 * std::cos(angle), y = 2 * std::sin(angle);
    // The sine of -M_PI is a tiny nonzero number, so y is set to 0 to put the point exactly on the
    // axis.
    if (i == -180) y = 0;
    double p = PhaseOf(x, y);
    SCOPED_TRACE(::testing::Message() << i << " degrees");
    EXPECT_GE(p, -pi);
    EXPECT_LT(p, pi);
    EXPECT_NEAR(p, i == -180 ? -pi : angle, 1e-12);
  }
}

TEST_F(SpectralTest, ComplexGainMultipliesEverySampleInEitherDomain) {
  struct Case {
    double r, phi;
    const char* domain;
  };
  // The empty domain shows that the gain neither checks nor changes S.Domain.
  static const Case kCases[] = {{1, M_PI / 2, "T"}, {2, 0, "F"}, {0.5, -M_PI / 3, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "r = " << c.r << ", phi = " << c.phi);
    Frame(32);
    for (int k = 0; k < 32; ++k) {
      S.A(k) = k + 1;
      S.B(k) = 3 - k;
    }
    S.Domain = c.domain;
    ComplexGain(c.r, c.phi);
    EXPECT_EQ(S.Domain, c.domain);
    for (int k = 0; k < 32; ++k)
      EXPECT_LT(std::abs(At(k) - Complex(k + 1, 3 - k) * std::polar(c.r, c.phi)), 1e-12) << "k = " << k;
  }
  // r = 1, phi = pi/2 maps A + jB to -B + jA.
  Frame(32);
  // (2 + 5j) times j is -5 + 2j. The cosine of M_PI / 2 is not exactly 0 in doubles, hence the
  // small tolerance.
  S.A(3) = 2;
  S.B(3) = 5;
  ComplexGain(1, M_PI / 2);
  EXPECT_NEAR(S.A(3), -5, 1e-15);
  EXPECT_NEAR(S.B(3), 2, 1e-15);
}

}  // namespace
