/*
 * Checks the module that raises each complex sample to a whole power K, or takes its K-th root,
 * against std::pow. Each test loads a frame in place, keeps a copy of the input, runs the module
 * through Compute and compares sample by sample. Further tests combine the sampling, limiter and
 * envelope options. The last ones cover settings that end the run with a message, and an overflow
 * that is raised as an error.
 */
#include "modules/channel/power_k.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "base/errors.h"
#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

using Complex = std::complex<double>;
const double kPiExact = std::acos(-1.0);

class PowerKTest : public ModuleTest {
 protected:
  // The module runs at position 1 of 3, so that a run ended early shows as a current position
  // moved on to 3.
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(64, "T");
    S.CanalCount = 3;
    S.CurrentPos = 1;
  }
  // A frame of samples of assorted moduli and phases.
  static std::vector<Complex> LoadAssorted() {
    std::vector<Complex> in;
    for (int i = 0; i < S.N; ++i) {
      Complex z = std::polar(0.2 + 0.03 * i, 0.9 * i - 3);
      S.A(i) = z.real();
      S.B(i) = z.imag();
      in.push_back(z);
    }
    return in;
  }
  // What a digital modulator of 8 symbols leaves for the modules after it.
  static void EightSymbols() {
    // With 64 samples in the frame, 8 symbols make 8 samples per symbol, which is the step used in
    // the options test.
    S.ModType = "PM";
    S.SymbolCount = 8;
    S.Symbols.Redim(0, 7);
  }
  static Complex Sample(int i) { return {S.A(i), S.B(i)}; }
};

TEST_F(PowerKTest, MultiplicationRaisesEachSampleToThePowerK) {
  for (int k : {1, 2, 3, 4, 7}) {
    SCOPED_TRACE(k);
    std::vector<Complex> in = LoadAssorted();
    Compute(PowerK, {{2, std::to_string(k)}});
    for (int i = 0; i < S.N; ++i) {
      Complex want = std::pow(in[i], k);
      // The tolerance is relative because the results span many decades: at K = 7 they go from
      // about 1.3e-5 to about 174.
      EXPECT_LT(std::abs(Sample(i) - want), 1e-12 * std::abs(want)) << i;
    }
  }
}

TEST_F(PowerKTest, TheFourthPowerOfFourPhasesIsMinusOne) {
  for (int i = 0; i < S.N; ++i) {
    double phase = (2 * (i % 4) - 3) * kPiExact / 4;  // -135, -45, 45, 135 degrees
    S.A(i) = std::cos(phase);
    S.B(i) = std::sin(phase);
  }
  FFT(S.A, S.B);  // the module works on time samples whatever the domain it is given
  Compute(PowerK, {{1, "MULTIPLICATION"}, {2, "4"}});
  EXPECT_EQ(S.Domain, "T");
  for (int i = 0; i < S.N; ++i) {
    EXPECT_NEAR(S.A(i), -1, 1e-12) << i;
    EXPECT_NEAR(S.B(i), 0, 1e-12) << i;
  }
}

// The K roots of a sample lie 360/K degrees apart, and a root chosen for each sample alone would
// jump by that angle when the input phase passes 180 degrees. Following the nearest root avoids
// the jump. The input turns by 4 pi / 64, about 0.196 radian per sample, so for K = 2 the root may
// turn by about 0.098.
TEST_F(PowerKTest, DivisionFollowsTheRootNearestThePreviousSample) {
  for (int k : {2, 3, 5}) {
    SCOPED_TRACE(k);
    // A phase that turns slowly through +-180 degrees, twice, at a slowly varying modulus.
    std::vector<Complex> in;
    for (int i = 0; i < S.N; ++i) {
      Complex z = std::polar(1 + 0.5 * std::sin(0.1 * i), 0.4 + 4 * kPiExact * i / S.N);
      S.A(i) = z.real();
      S.B(i) = z.imag();
      in.push_back(z);
    }
    Compute(PowerK, {{1, "DIVISION"}, {2, std::to_string(k)}});
    for (int i = 0; i < S.N; ++i) {
      SCOPED_TRACE(i);
      EXPECT_LT(std::abs(std::pow(Sample(i), k) - in[i]), 1e-12);  // a root of the input
      if (i > 0) {
        EXPECT_LT(std::abs(std::arg(Sample(i) / Sample(i - 1))), 4 * kPiExact / S.N / k + 1e-12);
      }
    }
  }
}

// The expected value is built in a fixed order: the power, then the limiter, which sets the
// modulus to 1, then the envelope, which keeps the modulus alone, then the sampling. With all
// three on, samples 0, 8, 16 and so on are 1 and the rest are 0.
TEST_F(PowerKTest, TheOptions) {
  struct Case {
    const char* sampled;
    const char* limiter;
    const char* envelope;
  };
  const Case cases[] = {{"N", "Y", "N"}, {"N", "N", "Y"}, {"N", "Y", "Y"}, {"Y", "N", "N"}, {"Y", "Y", "Y"}};
  const int k = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sampled " << c.sampled << " limiter " << c.limiter << " envelope "
                                      << c.envelope);
    EightSymbols();
    std::vector<Complex> in = LoadAssorted();
    Compute(PowerK, {{2, std::to_string(k)}, {3, c.sampled}, {4, c.limiter}, {5, c.envelope}});
    const int step = *c.sampled == 'Y' ? 8 : 1;
    for (int i = 0; i < S.N; ++i) {
      Complex want = std::pow(in[i], k);
      if (*c.limiter == 'Y') want /= std::abs(want);
      if (*c.envelope == 'Y') want = std::abs(want);
      if (i % step != 0) want = 0;
      EXPECT_LT(std::abs(Sample(i) - want), 1e-12) << i;
      // These imaginary parts must be exactly 0, not merely small.
      if (*c.envelope == 'Y' || i % step != 0) {
        EXPECT_EQ(S.B(i), 0) << i;
      }
    }
  }
}

TEST_F(PowerKTest, WhatCannotBeComputedEndsTheRunWithAMessage) {
  struct Case {
    const char* what;
    ParamChanges params;
    bool modulator;
    const char* message;
  };
  const Case cases[] = {
      {"sampled without modulator", {{3, "Y"}}, false, "No Digital modulator module upstream !"},
      {"K of 0", {{2, "0"}}, true, "Power K: K = 0 rounds to less than 1:"},
      {"K rounded to 0", {{2, "0.4"}}, true, "Power K: K = .4 rounds to less than 1:"},
      {"negative K", {{1, "DIVISION"}, {2, "-2"}}, true, "Power K: K = -2 rounds to less than 1:"},
      {"K too large", {{2, "40000"}}, true, "Power K: K = 40000 is above 32767:"},
      {"the rule", {{2, "0"}}, true, "K, rounded to a whole number, must lie from 1 to 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused case moves the current position and uses up a key, so each case starts again from
    // a fresh state. The frame, the symbols and the key must be set after the reset.
    ResetState();
    SetUpFrame(64, "T");
    S.CanalCount = 3;
    S.CurrentPos = 1;
    if (c.modulator) EightSymbols();
    front.Feed("x");
    front.screens.clear();
    std::vector<Complex> in = LoadAssorted();
    Compute(PowerK, c.params);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    // The comparison is exact: a refusal has to come before any sample is changed.
    for (int i = 0; i < S.N; ++i) EXPECT_EQ(Sample(i), in[i]) << i;
  }
  // Without the sampling, no modulator is needed.
  ResetState();
  SetUpFrame(64, "T");
  std::vector<Complex> in = LoadAssorted();
  Compute(PowerK, {{2, "2"}});
  EXPECT_LT(std::abs(Sample(5) - in[5] * in[5]), 1e-12);
}

TEST_F(PowerKTest, AModulusBeyondTheRangeOfNumbersIsAnOverflow) {
  // The square of 1e200 would be 1e400, above the largest double of about 1.8e308. The module must
  // raise the error instead of leaving an infinity in the frame.
  S.A(3) = 1e200;
  try {
    Compute(PowerK, {{2, "2"}});
    FAIL() << "no error raised";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kOverflow);
  }
}

}  // namespace
