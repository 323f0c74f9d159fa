#include "modules/digital/differential_demodulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "driver/run.h"
#include "dsp/spectral.h"
#include "frame/frame_spectral.h"
#include "library/library_build.h"
#include "modules/digital/digital_modulator.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// Symbol error rate of M-phase differential detection at Es/N0 = gamma, by numerical integration
// of the classical integral (Pawula): sin(pi/M)/(2 pi) times the integral over -pi/2..pi/2 of
// exp(-gamma (1 - cos(pi/M) cos t)) / (1 - cos(pi/M) cos t).
double DpskSymbolErrorRate(int m, double gamma) {
  const double c = std::cos(kPi / m);
  const int steps = 2000;  // Simpson's rule, even number of intervals
  const double h = kPi / steps;
  double sum = 0;
  for (int k = 0; k <= steps; ++k) {
    double t = -kPi / 2 + k * h;
    double g = 1 - c * std::cos(t);
    double f = std::exp(-gamma * g) / g;
    sum += f * (k == 0 || k == steps ? 1 : (k % 2 ? 4 : 2));
  }
  return std::sin(kPi / m) / (2 * kPi) * sum * h / 3;
}

class DifferentialDemodulationTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    S.SkipWaits = "Y";
    SetUpFrame(256, "T");
    S.CanalCount = 5;
    S.CurrentPos = 2;
  }
  // A noiseless frame of the modulator (its defaults with `changes`) at unit peak.
  void Modulate(const ParamChanges& changes) {
    ModulateAtUnitPeak(changes);
    Cls();
  }
  void Demodulate() { Compute(DifferentialDemodulation); }
  // The sample of symbol i turned by `angle` radians.
  void TurnSymbol(int i, double angle) {
    int k = i * S.N / S.SymbolCount;
    double a = S.A(k), b = S.B(k);
    S.A(k) = a * std::cos(angle) - b * std::sin(angle);
    S.B(k) = a * std::sin(angle) + b * std::cos(angle);
  }
};

TEST_F(DifferentialDemodulationTest, NoiselessPhaseFramesGiveNoErrorsWhateverTheirCarrierPhase) {
  struct Case {
    const char* what;
    ParamChanges modulator;
  };
  const std::vector<Case> cases = {
      {"2PSK", {{1, "PM"}, {4, "2"}}},
      {"4PSK", {{1, "PM"}}},
      {"8PSK", {{1, "PM"}, {4, "8"}}},
      {"4_8PSK", {{1, "PM"}, {3, "K_2K"}}},
      {"8_16PSK", {{1, "PM"}, {3, "K_2K"}, {4, "8"}}},
      {"linear phase", {{1, "PM"}, {3, "LIN"}}},
      {"sinusoidal phase", {{1, "PM"}, {3, "SINUS"}}},
      {"random 4PSK", {{1, "PM"}, {7, "RAND"}}},
      {"4PSK, sin x / x spectrum", {{1, "PM"}, {9, "SINX/X"}}},
  };
  for (const Case& c : cases) {
    for (double carrier : {0.0, 1.0, -2.5}) {
      SCOPED_TRACE(std::string(c.what) + ", carrier phase " + Str(carrier));
      Modulate(c.modulator);
      ComplexGain(1, carrier);
      Demodulate();
      EXPECT_EQ(S.Domain, "T");
      EXPECT_EQ(ScreenRow(5), " 0  errored symbols");
      EXPECT_EQ(ScreenRow(6), "Symbol error rate:" + Using("##.##^^^^", 0));
      EXPECT_EQ(ScreenRow(7), "Bit error rate   :" + Using("##.##^^^^", 0));
      EXPECT_EQ(S.Result(1), Str(0));
      EXPECT_EQ(S.Result(2), Str(0));
      EXPECT_EQ(S.Result(3), Str(0));
      EXPECT_EQ(S.CurrentPos, 2);
    }
  }
}

// One symbol's sample turned by a fraction of pi/M upsets the phase changes into it and out of
// it; the first symbol is compared with the last one, the frame being cyclic.
TEST_F(DifferentialDemodulationTest, ATurnBeyondHalfASectorErrsTheTwoChangesAroundTheSymbol) {
  for (int m : {2, 4, 8}) {
    for (int symbol : {0, 5, 15}) {
      for (double fraction : {0.9, 1.1}) {
        SCOPED_TRACE(std::to_string(m) + " phases, symbol " + std::to_string(symbol) + ", turn " + Str(fraction) +
                     " pi/M");
        Modulate({{1, "PM"}, {4, std::to_string(m)}});
        TurnSymbol(symbol, -fraction * kPi / m);
        Demodulate();
        int errors = fraction > 1 ? 2 : 0;
        double ser = errors / 16.0, ber = ser * std::log(2.0) / std::log(static_cast<double>(m));
        EXPECT_EQ(ScreenRow(5), NumText(errors) + " errored symbols");
        EXPECT_EQ(ScreenRow(6), "Symbol error rate:" + Using("##.##^^^^", ser));
        EXPECT_EQ(ScreenRow(7), "Bit error rate   :" + Using("##.##^^^^", ber));
        EXPECT_EQ(S.Result(1), Str(errors));
        EXPECT_DOUBLE_EQ(Val(S.Result(2)), ser);
        EXPECT_NEAR(Val(S.Result(3)), ber, 1e-15);
      }
    }
  }
}

// Every sample becomes x(n) conj(x(n - ns) e^(j theta0)), n - ns cyclic, all on input samples.
TEST_F(DifferentialDemodulationTest, TheFrameBecomesTheRotatedDifferentialProduct) {
  struct Case {
    const char* what;
    ParamChanges modulator;
    int m;
    double theta0;
  };
  const std::vector<Case> cases = {
      {"2PSK", {{1, "PM"}, {4, "2"}}, 2, 0},
      {"4PSK", {{1, "PM"}}, 4, kPi / 4},
      {"8PSK", {{1, "PM"}, {4, "8"}}, 8, kPi / 4},
      {"4_8PSK", {{1, "PM"}, {3, "K_2K"}}, 4, kPi / 2},
      {"8_16PSK", {{1, "PM"}, {3, "K_2K"}, {4, "8"}}, 8, kPi / 4 + kPi / 8},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modulate(c.modulator);
    EXPECT_NEAR(DifferentialRotation(), c.theta0, 1e-15);
    // Any samples will do: the descriptors stay the modulator's.
    std::vector<double> a(S.N), b(S.N);
    for (int n = 0; n < S.N; ++n) {
      S.A(n) = a[n] = value(random);
      S.B(n) = b[n] = value(random);
    }
    Demodulate();
    const int ns = S.N / S.SymbolCount;
    for (int n = 0; n < S.N; ++n) {
      int k = (n - ns + S.N) % S.N;
      double pr = a[k] * std::cos(c.theta0) - b[k] * std::sin(c.theta0);
      double pi = a[k] * std::sin(c.theta0) + b[k] * std::cos(c.theta0);
      ASSERT_NEAR(S.A(n), a[n] * pr + b[n] * pi, 1e-12) << n;
      ASSERT_NEAR(S.B(n), b[n] * pr - a[n] * pi, 1e-12) << n;
    }
  }
}

// After a noiseless frame the symbol instants hold the usual constellation: for 4 phases (k_2k
// too) the points at odd multiples of pi/4, for 2 phases the real axis.
TEST_F(DifferentialDemodulationTest, DetectedPointsLieOnTheUsualConstellation) {
  struct Case {
    const char* what;
    ParamChanges modulator;
    double offset;  // the points lie at offset + multiples of spacing
    double spacing;
  };
  const std::vector<Case> cases = {
      {"2PSK", {{1, "PM"}, {4, "2"}}, 0, kPi},
      {"4PSK", {{1, "PM"}}, kPi / 4, kPi / 2},
      {"4_8PSK", {{1, "PM"}, {3, "K_2K"}}, kPi / 4, kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modulate(c.modulator);
    Demodulate();
    const int ns = S.N / S.SymbolCount;
    for (int i = 0; i < S.SymbolCount; ++i) {
      double x = S.A(i * ns), y = S.B(i * ns);
      EXPECT_NEAR(std::hypot(x, y), 1, 1e-12) << i;
      double off = std::remainder(std::atan2(y, x) - c.offset, c.spacing);
      EXPECT_NEAR(off, 0, 1e-9) << i;
    }
  }
}

TEST_F(DifferentialDemodulationTest, RunEndsWithAMessageWithoutAPhaseFrame) {
  struct Case {
    const char* what;
    ParamChanges modulator;  // empty: no modulator upstream
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no modulator", {}, "No Digital modulator module upstream !"},
      {"16QAM", {{1, "QAM"}}, "needs a PM frame"},
      {"4AM", {{1, "AM"}}, "needs a PM frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    S.SkipWaits = "N";  // the message box waits for its key
    front.Feed("x");
    SetUpFrame(256, "T");
    S.CanalCount = 5;
    S.CurrentPos = 2;
    if (!c.modulator.empty()) Modulate(c.modulator);
    std::vector<double> a(S.A.Data(), S.A.Data() + S.N);
    S.Result(1) = "kept";
    front.screens.clear();
    Demodulate();
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.Result(1), "kept");
    EXPECT_EQ(std::vector<double>(S.A.Data(), S.A.Data() + S.N), a);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
  }
}

TEST_F(DifferentialDemodulationTest, ProtocolActions) {
  Call(DifferentialDemodulation, "BEGIN");
  EXPECT_EQ(S.Title, "*Differential demodulation");
  EXPECT_EQ(S.ParamCount, 0);
  Cls();
  Call(DifferentialDemodulation, "RESULT");
  EXPECT_EQ(ScreenRow(10), "1  Number of errors");
  EXPECT_EQ(ScreenRow(11), "2  Symbol error rate");
  EXPECT_EQ(ScreenRow(12), "3  Bit error rate");
  Cls();
  Locate(5, 1);
  Call(DifferentialDemodulation, "HELP");
  EXPECT_EQ(Trim(ScreenRow(5)), "Differential demodulation for PM, NPhase = 2^k");
  EXPECT_NE(ScreenText().find("inserted upstream)."), std::string::npos);
  EXPECT_NE(ScreenText().find("After this module, the eye diagram can be viewed."), std::string::npos);
}

TEST(DpskTheory, TheIntegralGivesTheKnownRates) {
  EXPECT_NEAR(DpskSymbolErrorRate(2, 3.0), 0.5 * std::exp(-3.0), 1e-12);
  EXPECT_NEAR(DpskSymbolErrorRate(4, 10.0), 1.73e-2, 0.005e-2);
}

// The canal modulator, Nyquist filter split in two halves with the noise between them, and the
// differential demodulation: the symbol instants see the noise at Es/N0 = C/N, so the counted
// symbol error rate follows the theory. Each run draws other noise (the clock seeds it).
class DifferentialCanalTest : public DifferentialDemodulationTest {
 protected:
  void SetUp() override {
    DifferentialDemodulationTest::SetUp();
    BuildLibrary();
    SetUpFrame(1024, "T");
    S.Pause = "NO";
    S.CanalCount = 5;
  }
  // Symbol errors counted over `runs` runs of 256 symbols, m phases, C/N in the symbol rate.
  int CountErrors(int m, double cn, int runs) {
    PlaceInCanal(1, 29, {{1, "PM"}, {4, std::to_string(m)}, {6, "256"}});
    PlaceInCanal(2, 14, {{3, "50"}});
    PlaceInCanal(3, 24, {{1, Trim(Str(cn))}, {3, "NO"}});
    PlaceInCanal(4, 14, {{3, "50"}});
    PlaceInCanal(5, 33, {});
    int errors = 0;
    for (int run = 0; run < runs; ++run) {
      front.Sleep(1);  // another second of the clock, another seed
      const std::string count = RunCanal("NO", {{5, 1}})[0];
      EXPECT_EQ(S.CurrentPos, 5);
      errors += static_cast<int>(Val(count));
    }
    return errors;
  }
};

TEST_F(DifferentialCanalTest, CountedSymbolErrorRateFollowsTheDpskTheory) {
  struct Case {
    int m;
    double cn;  // dB
    int runs;
  };
  const std::vector<Case> cases = {{4, 10, 600}, {2, 7.32, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.m) + " phases at " + Str(c.cn) + " dB");
    double expected = DpskSymbolErrorRate(c.m, std::pow(10.0, c.cn / 10)) * 256 * c.runs;
    // A noise sample upsets the changes into and out of its symbol: the variance of the count is
    // at most three times the binomial one. Four standard deviations.
    double tolerance = 4 * std::sqrt(3 * expected);
    EXPECT_NEAR(CountErrors(c.m, c.cn, c.runs), expected, tolerance);
  }
}

}  // namespace
