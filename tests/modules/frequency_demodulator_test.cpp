#include "modules/analog/frequency_demodulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "library/library_build.h"
#include "modules/analog/frequency_modulator.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

constexpr int kN = 256;
constexpr double kDt = 1e-8;
constexpr int kModulatorEntry = 44, kDemodulatorEntry = 45, kShiftEntry = 21;

class FrequencyDemodulatorTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    BuildLibrary();
    SetUpFrame(kN, "T", kDt);
  }
  // The canal: the given entries at positions 1.., the demodulator running at `pos`.
  void Canal(std::initializer_list<int> entries, int pos) {
    S.CanalCount = 0;
    for (int e : entries) S.CanalModule(++S.CanalCount) = e;
    S.CurrentPos = pos;
  }
  // Modulator parameters stored at canal position `pos`, then the modulator run on the frame.
  void Modulate(int pos, const ParamChanges& changes) {
    SetParams(FrequencyModulator, changes);
    for (int k = 1; k <= 3; ++k) S.CanalParam(pos, k) = S.Param(k);
    const int running = S.CurrentPos;
    S.CurrentPos = pos;
    Call(FrequencyModulator, "COMPUTE");
    S.CurrentPos = running;
  }
  // A voltage whose phase steps reach 0.9 pi per sample with a sensitivity of 8 MHz/V.
  static double Voltage(int n) { return 1 + 5 * std::sin(0.3 * n) + 0.6 * std::cos(2.1 * n); }
};

TEST_F(FrequencyDemodulatorTest, DemodulationGivesBackTheModulatorInputMinusItsCentreVoltage) {
  struct Case {
    const char* coupling;
    const char* v0;
  };
  for (const Case& c : {Case{"AC", "0"}, Case{"DC", "0.75"}}) {
    SCOPED_TRACE(c.coupling);
    SetUp();
    Canal({kModulatorEntry, kDemodulatorEntry}, 2);
    double mean = 0;
    for (int n = 0; n < kN; ++n) {
      S.A(n) = Voltage(n);
      // The 7 on the imaginary part is there to show that it has no influence; the demodulator's
      // output must have 0 there.
      S.B(n) = 7;
      mean += S.A(n) / kN;
    }
    Modulate(1, {{1, c.coupling}, {2, c.v0}});
    double centre = mean;
    if (std::string(c.coupling) == "DC") {
      // The centre voltage moved to a whole number of frequency steps from the mean.
      const double step = S.dF / 8e6;
      centre = mean - std::floor((mean - 0.75) / step + 0.5) * step;
    }
    Cls();
    Call(FrequencyDemodulator, "COMPUTE");
    for (int n = 0; n < kN; ++n) {
      EXPECT_NEAR(S.A(n), Voltage(n) - centre, 1e-9) << n;
      EXPECT_EQ(S.B(n), 0) << n;
    }
    EXPECT_EQ(ScreenRow(5), "Frequency demodulator");
    EXPECT_EQ(ScreenRow(6), "Slope =  .125  Volt/MHz");
    EXPECT_EQ(S.CurrentPos, 2);
  }
}

TEST_F(FrequencyDemodulatorTest, PhaseStepsAreTakenTheShorterWayRound) {
  // Steps of 0.75 turn are -0.25 turn; steps of 0.4 turn stay; the frame closes on itself.
  struct Case {
    double turns;
    double seen;
  };
  for (const Case& c : {Case{0.75, -0.25}, Case{0.4, 0.4}, Case{-0.625, 0.375}}) {
    SCOPED_TRACE(c.turns);
    SetUp();
    Canal({kModulatorEntry, kDemodulatorEntry}, 2);
    SetParams(FrequencyModulator);
    // The modulator itself isn't run here: its stored parameters are enough to give the default
    // sensitivity of 8 MHz per volt.
    for (int k = 1; k <= 3; ++k) S.CanalParam(1, k) = S.Param(k);
    for (int n = 0; n < kN; ++n) {
      S.A(n) = std::cos(kTwoPi * c.turns * n);
      S.B(n) = std::sin(kTwoPi * c.turns * n);
    }
    Call(FrequencyDemodulator, "COMPUTE");
    // A step of -0.25 turn in 10 ns is -25 MHz, or -3.125 V.
    const double volts = c.seen / kDt / 8e6;  // frequency over sensitivity
    // Sample 0 is left out because its step reaches back to the end of the frame. At 0.4 turn per
    // sample the frame holds 102.4 turns, so that step differs from the others.
    for (int n = 1; n < kN; ++n) EXPECT_NEAR(S.A(n), volts, 1e-6) << n;
  }
}

TEST_F(FrequencyDemodulatorTest, TheLastModulatorBeforeItGivesTheSensitivity) {
  Canal({kModulatorEntry, kShiftEntry, kModulatorEntry, kDemodulatorEntry, kModulatorEntry}, 4);
  S.CanalParam(1, 3) = "8";
  S.CanalParam(3, 3) = "2";
  S.CanalParam(5, 3) = "1";  // after the demodulator: not its modulator
  S.A.Fill(1);
  Call(FrequencyDemodulator, "COMPUTE");
  // Position 3 is the nearest modulator before position 4, and 1 / 2 MHz per volt gives .5. Taking
  // position 1 would give .125, and position 5 would give 1.
  EXPECT_EQ(ScreenRow(6), "Slope =  .5  Volt/MHz");
}

TEST_F(FrequencyDemodulatorTest, WithoutAModulatorUpstreamTheSignalAndTheRunGoOnAfterAMessage) {
  // Without a modulator before it (none in the canal, or only after it) the frame passes unchanged
  // and the run goes on; a modulator of sensitivity 0 ends the run.
  struct Case {
    int modulatorPos;  // 0: none in the canal
    const char* sensitivity;
    const char* message;
    bool runEnds;
  };
  const Case kCases[] = {{0, "8", "No upstream Frequency modulator module !", false},
                         {3, "8", "No upstream Frequency modulator module !", false},
                         {1, "0", "The modulation sensitivity of the Frequency modulator must not be 0", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.modulatorPos);
    SetUp();
    Canal({kShiftEntry, kDemodulatorEntry, kShiftEntry}, 2);
    if (c.modulatorPos) S.CanalModule(c.modulatorPos) = kModulatorEntry;
    S.CanalParam(1, 3) = S.CanalParam(3, 3) = c.sensitivity;
    for (int n = 0; n < kN; ++n) S.B(n) = S.A(n) = 0.5 * n;
    front.Feed("x");
    Call(FrequencyDemodulator, "COMPUTE");
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, c.runEnds ? S.CanalCount : 2);
    EXPECT_EQ(S.Domain, "T");
    for (int n = 0; n < kN; ++n) {
      EXPECT_EQ(S.A(n), 0.5 * n);
      EXPECT_EQ(S.B(n), 0.5 * n);
    }
  }
}

}  // namespace
