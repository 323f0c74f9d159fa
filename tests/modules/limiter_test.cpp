/*
 * Checks the limiter by comparing output amplitude and phase with values worked out independently.
 * Load puts samples of chosen amplitudes and different phases into the frame, Compute runs the
 * module, and Sample reads the result back as a complex number. The soft limiter is compared with
 * a numerically integrated clipped sine, and the hard limiter, selected by level -999, with unit
 * amplitude at unchanged phase. The last tests cover levels out of range, both in the EXCEPT check
 * and in COMPUTE itself.
 */
#include "modules/channel/limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

using Complex = std::complex<double>;
const double kPiExact = std::acos(-1.0);

// The fundamental of a sine of amplitude rho clipped at +-vL, by numerical integration of its
// first Fourier coefficient (the midpoint rule is exact to rounding for this smooth periodic
// function once the clipping corners are resolved).
double ClippedFundamental(double rho, double vL) {
  const int steps = 200000;
  double sum = 0;
  for (int n = 0; n < steps; ++n) {
    double t = 2 * kPiExact * (n + 0.5) / steps;
    // The sine is clipped to the range -vL to vL. For rho = 2 and vL = 1 it is cut from 30 to 150
    // degrees, and the fundamental comes to about 1.218.
    double v = std::max(-vL, std::min(vL, rho * std::sin(t)));
    sum += v * std::sin(t);
  }
  // The coefficient is 1/pi times the integral over 2 pi, which leaves 2/steps as the factor. An
  // unclipped sine gives back rho, and a very large rho approaches the square wave's 4/pi x vL.
  return 2 * sum / steps;
}

class LimiterTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(32, "T");
    // With three positions and the module at the first, a run that is ended shows as CurrentPos
    // jumping to 3.
    S.CanalCount = 3;
    S.CurrentPos = 1;
  }
  // Samples of the given amplitudes, each at its own phase.
  void Load(const std::vector<double>& amplitudes) {
    S.A.Fill(0);
    S.B.Fill(0);
    for (size_t i = 0; i < amplitudes.size(); ++i) {
      // Phases advance by 0.7 radian from -2, so neighbouring samples differ and a phase error
      // cannot hide on the real axis. Samples past the list stay 0.
      Complex s = std::polar(amplitudes[i], 0.7 * i - 2);
      S.A(static_cast<int>(i)) = s.real();
      S.B(static_cast<int>(i)) = s.imag();
    }
  }
  static Complex Sample(int i) { return {S.A(i), S.B(i)}; }
};

TEST_F(LimiterTest, TheSoftLimiterGivesTheFundamentalOfTheClippedCarrier) {
  struct Case {
    const char* level;
    const char* gain;
    double vL, g;  // clipping amplitude and output gain
  };
  const double quarterPi = kPiExact / 4;
  // The level is in dB of amplitude: 6 gives 10^(6/20) = 10^0.3, about 1.995. The gain pi/4 / vL
  // brings the fully clipped output, 4/pi x vL, to exactly 1.
  const Case cases[] = {{"0", "N", 1, 1},
                        {"0", "y", 1, quarterPi},
                        {"6", "Y", std::pow(10.0, 0.3), quarterPi / std::pow(10.0, 0.3)},
                        {"-20", "N", 0.1, 1}};
  // 0.999, 1 and 1.001 straddle the clipping level of 1, where the formula changes branch; 1e6 is
  // deep in saturation.
  const std::vector<double> amplitudes = {0, 0.05, 0.5, 0.999, 1, 1.001, 2, 3.7, 40, 1e6};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "L = " << c.level << ", gain " << c.gain);
    Load(amplitudes);
    Compute(Limiter, {{1, c.level}, {2, c.gain}});
    for (size_t i = 0; i < amplitudes.size(); ++i) {
      SCOPED_TRACE(amplitudes[i]);
      Complex in = std::polar(amplitudes[i], 0.7 * i - 2);
      double u = ClippedFundamental(amplitudes[i], c.vL) * c.g;
      Complex out = Sample(static_cast<int>(i));
      // The tolerance grows with the amplitude because the reference loses accuracy: at 1e6 the
      // sine crosses the linear range in about 1e-6 radian, far less than one integration step of
      // 3e-5.
      EXPECT_NEAR(std::abs(out), u, 1e-9 * std::max(1.0, amplitudes[i]));
      // A zero sample has no phase, and the quotient below would divide by zero.
      if (amplitudes[i] > 0) {
        // The argument of the quotient is the phase difference, free of jumps of 2 pi.
        EXPECT_NEAR(std::arg(out / in), 0, 1e-12);
      }
    }
  }
}

TEST_F(LimiterTest, FiguresOfTheUnitLevel) {
  Load({2, 1e9});
  Compute(Limiter, {{1, "0"}, {2, "N"}});
  EXPECT_NEAR(std::abs(Sample(0)), 1.2180, 5e-5);
  EXPECT_NEAR(std::abs(Sample(1)), 4 / kPiExact, 1e-9);
  Load({1, 0.5, 1e9});
  Compute(Limiter, {{1, "0"}, {2, "y"}});
  // At the clipping level itself nothing is cut yet, so the output is just 1 times the gain pi/4.
  EXPECT_NEAR(std::abs(Sample(0)), kPiExact / 4, 1e-15);
  EXPECT_NEAR(std::abs(Sample(1)), 0.5 * kPiExact / 4, 1e-15);
  EXPECT_NEAR(std::abs(Sample(2)), 1, 1e-9);
}

TEST_F(LimiterTest, TheHardLimiterKeepsOnlyThePhase) {
  // "T" must come last: the check after the loop reads the frame left by that run, whose sample 0
  // was 0.
  for (const char* domain : {"F", "T"}) {
    SCOPED_TRACE(domain);
    // Extreme amplitudes only in the time domain: a transform would bury the small ones in the
    // rounding of the large ones.
    std::vector<double> amplitudes =
        *domain == 'T' ? std::vector<double>{0, 1e-30, 0.2, 1, 1e20} : std::vector<double>{0.3, 0.2, 1, 7};
    Load(amplitudes);
    std::vector<Complex> in;
    for (int i = 0; i < S.N; ++i) in.push_back(Sample(i));
    if (*domain == 'F') FFT(S.A, S.B);  // the limiter works on time samples whatever it is given
    Compute(Limiter, {{1, "-999"}, {2, "y"}});
    EXPECT_EQ(S.Domain, "T");
    for (int i = 0; i < S.N; ++i) {
      SCOPED_TRACE(i);
      // This holds for the padding zeros too. After the "F" round trip they may be rounding
      // residue with an arbitrary phase, so the phase is compared just where the input was not 0.
      EXPECT_NEAR(std::abs(Sample(i)), 1, 1e-12);
      if (std::abs(in[i]) > 0) {
        EXPECT_NEAR(std::arg(Sample(i) / in[i]), 0, 1e-12);
      }
    }
  }
  // 0 + j0 (sample 0 of the time-domain list) has the phase 0.
  EXPECT_EQ(S.A(0), 1);
  EXPECT_EQ(S.B(0), 0);
}

TEST_F(LimiterTest, LevelsOutsideTheRangeAreRefused) {
  struct Case {
    int field;
    const char* level;
    const char* answer;
  };
  // Leaving field 1 with -999 answers "+1" and skips the gain, which the hard limiter does not
  // need; -998.5 is still an ordinary level. The upper limit of 60 is itself allowed. From field
  // 2, 61 is refused again but -1000 is not.
  const Case cases[] = {{1, "-999", "+1"},  {1, "-1000", "N"}, {1, "61", "N"},    {1, "60", "Y"},
                        {1, "-998.5", "Y"}, {2, "61", "N"},    {2, "-1000", "Y"}, {2, "-999", "Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "field " << c.field << ", L = " << c.level);
    SetParams(Limiter, {{1, c.level}});
    S.ParamIndex = c.field;
    S.Answer = "Y";
    Call(Limiter, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
}

TEST_F(LimiterTest, ALevelOutOfRangeReadFromACanalEndsTheRun) {
  struct Case {
    const char* level;
    const char* says;
  };
  for (const Case& c : {Case{"-7000", "Limitation level L = -7000 dB is below -999 dB:"},
                        Case{"61", "Limitation level L = 61 dB is above +60 dB:"}}) {
    SCOPED_TRACE(c.level);
    front.Feed("x");
    front.screens.clear();
    // The previous case left CurrentPos at the end of the canal; without the reset the check below
    // would pass whatever the module did.
    S.CurrentPos = 1;
    Load({0.5, 3});
    Compute(Limiter, {{1, c.level}});
    EXPECT_NE(front.Seen().find(c.says), std::string::npos) << front.Seen();
    EXPECT_NE(front.Seen().find("L must lie from -999 to +60 dB"), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    // The refusal must come before any limiting: an amplitude of 3 would not survive either kind
    // of clipping at these levels unnoticed.
    EXPECT_NEAR(std::abs(Sample(1)), 3, 1e-15);
  }
}

}  // namespace
