#include "modules/analog/differential_gain_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "graphics/plot_support.h"
#include "library/library_build.h"
#include "modules/analog/sine_dc_steps.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/memoryless_curves.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

constexpr int kGenerator = 42, kMeasure = 46;  // library entries

class DifferentialGainPhaseTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    BuildLibrary();
    SetUpFrame(1024, "T");
    S.SkipWaits = "Y";
    PlaceInCanal(1, kGenerator, {});
    PlaceInCanal(2, kMeasure, {});
    S.CanalCount = 2;
    S.CurrentPos = 2;
  }
  // The generator at position 1 run with its canal values.
  void Generate() {
    int pos = S.CurrentPos;
    S.CurrentPos = 1;
    SetParams(SineDcSteps);
    for (int k = 1; k <= 7; ++k) S.Param(k) = S.CanalParam(1, k);
    Call(SineDcSteps, "COMPUTE");
    S.CurrentPos = pos;
    Cls();
  }
  // The default test signal built here: 8 steps of 8 periods of 16 samples, levels 0.3..1 V,
  // the sine of step k with gain gains[k] and turned by phases[k] degrees, on top of phase0.
  void Signal(const std::vector<double>& gains, const std::vector<double>& phases, double phase0 = 90) {
    S.dT = 1 / (4.43e6 * 16);
    for (int k = 0; k < 8; ++k)
      for (int j = 0; j < 128; ++j) {
        double angle = (phase0 + phases[k]) * kPi / 180 + kTwoPi * j / 16;
        S.A(128 * k + j) = 0.3 + k * 0.1 + gains[k] * 0.05 * std::sin(angle);
        S.B(128 * k + j) = 0;
      }
  }
  void Measure() {
    Locate(5, 1);
    Call(DifferentialGainPhase, "COMPUTE");
  }
};

TEST_F(DifferentialGainPhaseTest, GeneratorThenMeasurementGivesNoDifferentialGainNorPhase) {
  struct Case {
    const char* what;
    ParamChanges generator;
    int n;
  };
  const std::vector<Case> cases = {
      {"defaults", {}, 1024},
      {"sine starting at 0", {{1, "0"}}, 1024},
      {"sine phase measured near 180 degrees", {{1, "270"}}, 1024},
      {"16 steps of 4 periods", {{4, "4"}, {5, "16"}, {2, "1"}}, 2048},
      {"one step", {{5, "1"}}, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpFrame(c.n, "T");
    PlaceInCanal(1, kGenerator, c.generator);
    Generate();
    int nbsin = CInt(Val(S.CanalParam(1, 4))), npa = CInt(Val(S.CanalParam(1, 5)));
    DgDpMeasure m = MeasureDgDp(nbsin, npa, Val(S.CanalParam(1, 2)) * 1e6, 0.1);
    ASSERT_EQ(m.dg.size(), static_cast<size_t>(nbsin * npa));
    for (size_t e = 0; e < m.dg.size(); ++e) {
      ASSERT_NEAR(m.dg[e], 0, 1e-9) << e;
      ASSERT_NEAR(m.dp[e], 0, 1e-9) << e;
    }
    Measure();
    EXPECT_EQ(S.CurrentPos, 2);
    EXPECT_EQ(ScreenRow(23), " Total variation of DG =" + Using("###.##", 0) + " %");
    EXPECT_EQ(ScreenRow(24), " Total variation of DP =" + Using("###.##", 0) + " degree");
  }
}

// A gain and a phase of the sine set step by step are read back in every period: DG is the gain
// less 1 in per cent, DP the phase less the mean of the steps, also when the measured phase lies
// across -180/180 degrees.
TEST_F(DifferentialGainPhaseTest, GainAndPhaseOfEveryStepAreMeasured) {
  const std::vector<double> gains = {1, 1.01, 0.98, 1.05, 0.9, 1, 1.2, 0.5};
  const std::vector<double> phases = {0, 0.5, -1, 2, -3, 10, -20, 4};
  const double meanPhase = std::accumulate(phases.begin(), phases.end(), 0.0) / 8;
  for (double phase0 : {90.0, 0.0, 270.0, -89.5}) {
    SCOPED_TRACE("sine starting at " + Str(phase0) + " degrees");
    Signal(gains, phases, phase0);
    DgDpMeasure m = MeasureDgDp(8, 8, 4.43e6, 0.1);
    for (int e = 0; e < 64; ++e) {
      ASSERT_NEAR(m.dg[e], (gains[e / 8] - 1) * 100, 1e-9) << e;
      ASSERT_NEAR(m.dp[e], phases[e / 8] - meanPhase, 1e-9) << e;
    }
    // The phase of the Fourier component of a sine starting at phase0 is phase0 - 90 degrees.
    EXPECT_NEAR(std::remainder(m.meanPhase - (phase0 - 90 + meanPhase), 360), 0, 1e-9);
    EXPECT_GE(m.meanPhase, -180);
    EXPECT_LT(m.meanPhase, 180);
  }
}

TEST_F(DifferentialGainPhaseTest, SoftLimiterCompressesTheUpperSteps) {
  Generate();
  const double vL = std::pow(10.0, -1 / 20.0);  // limitation at -1 dB
  for (int s = 0; s < S.N; ++s) S.A(s) = SoftLimited(S.A(s), vL);
  DgDpMeasure m = MeasureDgDp(8, 8, 4.43e6, 0.1);
  for (int k = 0; k < 8; ++k) {
    double level = 0.3 + k * 0.1;
    double predicted = PredictedGain([vL](double x) { return SoftLimited(x, vL); }, level, 0.05);
    SCOPED_TRACE("step " + std::to_string(k) + ", predicted DG " + Str(predicted) + " %");
    if (level + 0.05 < vL) {
      EXPECT_NEAR(predicted, 0, 1e-9);  // the linear range
    }
    if (level - 0.05 > vL) {
      EXPECT_LT(predicted, -30);
    }
    // 16 samples per period fold the limiter's high harmonics onto the sine: about 0.01 %.
    for (int e = 8 * k; e < 8 * k + 8; ++e) {
      EXPECT_NEAR(m.dg[e], predicted, 0.05) << e;
      EXPECT_NEAR(m.dp[e], 0, 1e-9) << e;  // a real curve turns no phase
    }
  }
}

TEST(DifferentialGainPhaseArithmetic, TransitionsAreReplacedByTheMeanOfTheirNeighbours) {
  // Two steps of four periods, values 0..7. With El = 2 the transition at period 4 replaces
  // periods 3 and 4 by the mean of periods 2 and 5, and the one at period 0 (from the last step,
  // the frame being cyclic) periods 7 and 0 by the mean of periods 6 and 1.
  const std::vector<double> values = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(SmoothTransitions(values, 4, 2, 2), (std::vector<double>{3.5, 1, 2, 3.5, 3.5, 5, 6, 3.5}));
  EXPECT_EQ(SmoothTransitions(values, 4, 2, 0), values);
  // El = 4 of 8 periods: periods 14, 15, 0, 1 from the mean of 13 and 2; 6..9 from 5 and 10.
  std::vector<double> ramp(16);
  std::iota(ramp.begin(), ramp.end(), 0.0);
  std::vector<double> smoothed = ramp;
  for (int e : {14, 15, 0, 1}) smoothed[e] = (13 + 2) / 2.0;
  for (int e : {6, 7, 8, 9}) smoothed[e] = (5 + 10) / 2.0;
  EXPECT_EQ(SmoothTransitions(ramp, 8, 2, 4), smoothed);
}

TEST(DifferentialGainPhaseArithmetic, TotalVariationAlwaysSpansZero) {
  EXPECT_EQ(TotalVariation({-2, 3, 1}), 5);
  EXPECT_EQ(TotalVariation({5, 5}), 5 - 1e-300);
  EXPECT_EQ(TotalVariation({-4, -1}), -1e-300 + 4);
}

// Without keys (waits skipped, or a batch run) the menu is not shown: the totals for El = 2 are
// printed and the module returns.
TEST_F(DifferentialGainPhaseTest, WithoutKeysTheTotalsForTwoPeriodsArePrinted) {
  const std::vector<double> gains = {1, 1.01, 0.98, 1.05, 0.9, 1, 1.2, 0.97};
  const std::vector<double> phases = {0, 0.5, -1, 2, -3, 1, 4, 0};
  const double dgSpan = (*std::max_element(gains.begin(), gains.end()) - 1) * 100 -
                        (*std::min_element(gains.begin(), gains.end()) - 1) * 100;
  const double dpSpan =
      *std::max_element(phases.begin(), phases.end()) - *std::min_element(phases.begin(), phases.end());
  struct BatchCapture : ScreenCapture {
    bool Batch() const override { return true; }
  };
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "waits skipped");
    BatchCapture batchFront;
    if (batch) {
      S.SkipWaits = "N";
      platform::SetFrontend(&batchFront);
    }
    Signal(gains, phases);
    Measure();
    platform::SetFrontend(&front);
    EXPECT_EQ(ScreenRow(5), "Differential gain (DG) and differential phase (DP) are computed for any sine");
    EXPECT_EQ(ScreenRow(8), "There are 8  sine periods per step.  Now, El= 2");
    EXPECT_EQ(platform::Text().At(8, 11).fg, S.ColorKeys);
    EXPECT_EQ(platform::Text().At(8, 13).fg, 7);
    EXPECT_EQ(ScreenRow(13), "On a given step, results of the 6  remaining periods must be on a same");
    EXPECT_EQ(ScreenRow(23), " Total variation of DG =" + Using("###.##", dgSpan) + " %");
    EXPECT_EQ(ScreenRow(24), " Total variation of DP =" + Using("###.##", dpSpan) + " degree");
    EXPECT_EQ(S.CurrentPos, 2);
  }
}

// The menu: El refused when odd or not below Nbsin, a plot of the differential phase, then "end".
TEST_F(DifferentialGainPhaseTest, MenuEditsElPlotsAndEnds) {
  ResetPlotSettings();
  platform::ResetGraphics();
  S.SkipWaits = "N";
  Signal({1, 1, 1, 1, 1, 1, 1, 1}, {0, 0.5, -1, 2, -3, 1, 4, 0});
  PlotRecorder keys(
      "3{ENTER}8{ENTER}4{ENTER}"              // El: 3 odd, 8 not below Nbsin, 4 taken
      "{RIGHT}{ENTER}"                        // DP
      "x"                                     // after the totals
      "{ENTER}{RIGHT}{RIGHT}{RIGHT}{ENTER}",  // El kept, "end"
      true);
  platform::SetFrontend(&keys);
  Measure();
  platform::SetFrontend(&front);
  platform::ResetGraphics();
  EXPECT_EQ(keys.KeysLeft(), 0u);
  int beeps = 0;
  for (const auto& t : keys.tones) beeps += t.hertz == 900;
  EXPECT_EQ(beeps, 2);
  ASSERT_EQ(keys.shots.size(), 1u);
  EXPECT_TRUE(Shows(keys.shots[0].rows, "Diff. phase in degree"));
  EXPECT_TRUE(Shows(keys.shots[0].rows, "Mean phase =  .44 degree"));  // 3.5 / 8 = 0.4375
  EXPECT_TRUE(Shows(keys.shots[0].rows, "Step number"));
  bool totals = false, elShown = false;
  for (const auto& w : keys.waits) {
    totals = totals || Shows(w, " Total variation of DP =" + Using("###.##", 7) + " degree");
    elShown = elShown || Shows(w, "Now, El= 4");
  }
  EXPECT_TRUE(totals);
  EXPECT_TRUE(elShown);
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(DifferentialGainPhaseTest, MeasurementNeedsItsGeneratorAndAFrameThatHoldsIt) {
  struct Case {
    const char* what;
    ParamChanges generator;
    int generatorPos;  // 0: none in the canal
    int n;
    bool ends;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no generator", {}, 0, 1024, false, "No Sine and DC steps module upstream !"},
      {"generator after the measurement", {}, 3, 1024, false, "No Sine and DC steps module upstream !"},
      {"two periods per step", {{4, "2"}}, 1, 1024, false, "Too small number of sine periods per step"},
      {"N changed since the entry checks", {}, 1, 128, true, "N = 128 is not a multiple of 4 x Nbsin x Npa = 256"},
      {"steps from a canal file", {{5, "0"}}, 1, 1024, true, "at least one sine period per step and one step"},
      {"no sine", {{3, "0"}}, 1, 1024, true, "The sine amplitude Ac of 'Sine and DC steps' must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S.SkipWaits = "N";  // the message box waits for its key
    front.Feed("x");
    SetUpFrame(c.n, "F", 1);
    S.CanalCount = 3;
    S.CurrentPos = 2;
    PlaceInCanal(1, 14, {});
    PlaceInCanal(3, 14, {});
    if (c.generatorPos) PlaceInCanal(c.generatorPos, kGenerator, c.generator);
    front.screens.clear();
    Measure();
    EXPECT_EQ(S.CurrentPos, c.ends ? S.CanalCount : 2);
    EXPECT_EQ(S.Domain, "F");
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(front.KeysLeft(), 0u);
  }
}

TEST_F(DifferentialGainPhaseTest, ProtocolActions) {
  Call(DifferentialGainPhase, "BEGIN");
  EXPECT_EQ(S.Title, "Differential gain/phase");
  EXPECT_EQ(S.ParamCount, 0);
  Cls();
  Locate(5, 1);
  Call(DifferentialGainPhase, "HELP");
  EXPECT_EQ(Trim(ScreenRow(5)), "Differential gain and differential phase");
  EXPECT_NE(ScreenText().find("'Sine and DC steps' to be placed at the beginning of canal."), std::string::npos);
  Cls();
  Call(DifferentialGainPhase, "EXCEPT");  // nothing to check, and no measurement
  EXPECT_EQ(ScreenText(), std::string(25, '\n'));
}

}  // namespace
