/*
 * Checks that the frequency modulator turns the voltage in S.A into a carrier of constant
 * amplitude whose phase is the running sum of the input. The voltage of the central frequency is
 * the mean with AC coupling; with DC it is the typed value, moved so that the phase closes over
 * the cyclic frame. For an AM frame the module also rewrites the symbols and modulation type in S
 * as phase states, so the tests save what was sent before they call it. Unusable settings must end
 * the run before anything in the signal changes.
 */
#include "modules/analog/frequency_modulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "modules/digital/digital_modulator.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

// N = 256 and dT = 10 ns: dF = 0.390625 MHz; the default sensitivity is 8 MHz per volt.
constexpr int kN = 256;
constexpr double kDfMhz = 0.390625;
constexpr double kSensitivity = 8;

class FrequencyModulatorTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(kN, "T");
    S.CanalCount = 3;
    S.CurrentPos = 2;
  }
};

TEST_F(FrequencyModulatorTest, AConstantInputWithAcCouplingGivesTheCarrierItself) {
  // A constant equals its own mean, so AC coupling leaves no deviation: the phase stays 0 and each
  // sample is 1 + 0j.
  S.A.Fill(0.75);
  S.B.Fill(-3);  // the imaginary part is not used
  Compute(FrequencyModulator);
  for (int n = 0; n < kN; ++n) {
    EXPECT_NEAR(S.A(n), 1, 1e-15) << n;
    EXPECT_NEAR(S.B(n), 0, 1e-15) << n;
  }
  EXPECT_EQ(ScreenRow(5), "Frequency modulator");
  EXPECT_EQ(ScreenRow(6), "Pente =  8  MHz/Volt");
  EXPECT_EQ(ScreenRow(7), "Suppression of DC");
  EXPECT_EQ(ScreenRow(8), "Input voltage corresponding to central frequency =" + Using("#####.#####", 0.75) + " Volt");
  EXPECT_EQ(S.Domain, "T");
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(FrequencyModulatorTest, WithDcCouplingTheCentreVoltageGivesAWholeNumberOfFrequencySteps) {
  struct Case {
    double steps;       // (input - V0) K / dF as typed
    const char* label;  // after "frequency "
  };
  for (const Case& c : {Case{2.4, "rounded to "}, Case{2.0, "="}, Case{-1.6, "rounded to "}}) {
    SCOPED_TRACE(c.steps);
    SetUp();
    Cls();
    const double input = 1;
    // Rounds to the nearest step: 2.4 gives 2 and -1.6 gives -2.
    const int bins = static_cast<int>(std::floor(c.steps + 0.5));
    S.A.Fill(input);
    // For 2.4 steps the typed voltage is 1 - 2.4 * 0.390625 / 8 = 0.8828. Rounded to 2 steps, the
    // module must report 0.9023 instead.
    const double v0 = input - c.steps * kDfMhz / kSensitivity;
    Compute(FrequencyModulator, {{1, "DC"}, {2, Str(v0)}});
    EXPECT_EQ(ScreenRow(7), "DC is transmitted");
    const double centre = input - bins * kDfMhz / kSensitivity;
    EXPECT_EQ(ScreenRow(8), std::string("Input voltage corresponding to central frequency ") + c.label +
                                Using("#####.#####", centre) + " Volt");
    // A carrier exactly `bins` frequency steps away, its phase closing over the frame.
    for (int n = 0; n < kN; ++n) {
      // A whole number of turns over the frame means that the last sample leads into the first
      // without a phase jump.
      const double phase = kTwoPi * bins * n / kN;
      EXPECT_NEAR(S.A(n), std::cos(phase), 1e-12) << n;
      EXPECT_NEAR(S.B(n), std::sin(phase), 1e-12) << n;
    }
  }
}

TEST_F(FrequencyModulatorTest, FourLevelAmBecomesFourPhaseStatesOfTwoBits) {
  SetParams(DigitalModulator, {{1, "AM"}, {2, "/////////////////"}, {3, "/////////////////"}});
  CallModule(DigitalModulator, "COMPUTE");
  ASSERT_EQ(S.ModType, "AM");
  // The level count and the symbols are saved here because the frequency modulator sets
  // S.ModLevels to 0 and overwrites S.Symbols.
  const int ns = S.SymbolCount, levels = S.ModLevels;
  std::vector<int> sent;
  for (int i = 0; i < ns; ++i) sent.push_back(S.Symbols(i));
  Cls();
  Compute(FrequencyModulator);
  EXPECT_EQ(ScreenRow(9), "re-writing the set of transmitted symbols");
  EXPECT_EQ(S.ModType, "PM");
  EXPECT_EQ(S.ModStates, 4);
  EXPECT_EQ(S.ModLevels, 0);
  EXPECT_EQ(S.BitsPerSymbol, 2);
  // The running sum of the levels, wrapped by 2L, one symbol later.
  std::vector<int> states(ns);
  int sum = 0;
  for (int i = 0; i < ns; ++i) {
    sum += sent[i];
    // The order of the two wraps decides the end of the range. With 4 levels a sum of 6 becomes
    // -2, while 4 becomes -4 and the next line turns it back to 4. So 4 is a possible state and -4
    // is not.
    if (sum > levels - 1) sum -= 2 * levels;
    if (sum < 1 - levels) sum += 2 * levels;
    // A symbol's phase change is complete one symbol later; the last one wraps round to index 0
    // because the frame is cyclic.
    states[(i + 1) % ns] = sum;
  }
  for (int i = 0; i < ns; ++i) {
    EXPECT_EQ(S.Symbols(i), states[i]) << i;
    EXPECT_GT(S.Symbols(i), -levels);  // phase states of a continuous-phase PM frame, in (-L, L]
    EXPECT_LE(S.Symbols(i), levels);
  }
  // Frequency modulation changes the phase alone, so the amplitude must be 1 at each sample,
  // between symbols as well.
  for (int n = 0; n < S.N; ++n) EXPECT_NEAR(std::hypot(S.A(n), S.B(n)), 1, 1e-12) << n;
  EXPECT_EQ(S.Domain, "T");
}

TEST_F(FrequencyModulatorTest, OnlyAcCouplingSkipsTheCentreVoltage) {
  for (const char* coupling : {"AC", "DC"}) {
    SetParams(FrequencyModulator, {{1, coupling}});
    S.ParamIndex = 1;
    // The Y is a marker: AC must replace it with +1, since the mean then serves as centre and the
    // typed voltage has no use, while DC must leave it alone.
    S.Answer = "Y";
    Call(FrequencyModulator, "EXCEPT");
    EXPECT_EQ(S.Answer, std::string(coupling) == "AC" ? "+1" : "Y");
  }
}

TEST_F(FrequencyModulatorTest, UnusableSettingsEndTheRunWithAMessageAndLeaveTheSignal) {
  struct Case {
    const char* coupling;
    const char* sensitivity;
    bool grid;
    const char* modType;  // an AM frame without its symbols when "AM"
    const char* message;
  };
  const Case kCases[] = {
      {"DC", "0", true, "", "The modulation sensitivity must not be 0"},
      {"AC", "0", true, "", "The modulation sensitivity must not be 0"},
      {"AC", "8", false, "", "The frame has no time step yet:"},
      {"AC", "8", true, "AM", "No Digital modulator module upstream !"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.coupling << " " << c.sensitivity << " " << c.grid << " " << c.modType);
    SetUp();
    // Without a time step a voltage can't be turned into a phase step, so the module has to stop
    // here.
    if (!c.grid) S.dT = S.dF = 0;
    S.ModType = c.modType;
    for (int n = 0; n < kN; ++n) S.A(n) = 0.1 * n;
    // Supplies the key that the message waits for.
    front.Feed("x");
    Compute(FrequencyModulator, {{1, c.coupling}, {3, c.sensitivity}});
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    // The modulation type must survive too: in the AM case a switch to PM without symbols to
    // rewrite would leave S inconsistent.
    EXPECT_EQ(S.ModType, c.modType);
    for (int n = 0; n < kN; ++n) {
      EXPECT_EQ(S.A(n), 0.1 * n);
      EXPECT_EQ(S.B(n), 0);
    }
  }
}

}  // namespace
