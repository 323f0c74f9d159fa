/*
 * Checks the bit error rate mathematics in two layers. The ErrorFunctions tests compare Erfc,
 * InvErfc and TheoryConstants with exact or closed-form values. The DecisionTest tests then put a
 * modulated frame in the shared state S, distort it in a known way, and check what RmsError,
 * SymbolBer and the two Tune functions make of it. Those functions read the frame, the symbols and
 * the modulation type from S, so each test has to modulate or fill S before calling them. A
 * signal-to-noise amplitude ratio of 1e30 stands for no noise.
 */
#include "modules/digital/error_rate.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "modules/digital/digital_modulator.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "support/module_params.h"
#include "ui/console.h"

namespace {

constexpr double kPi = 3.14159265358979;

TEST(ErrorFunctions, ErfcFollowsTheExactFunction) {
  for (double x : {0.0, 0.1, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.5}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(Erfc(x), std::erfc(x), 2e-7);
    // The absolute bound of 2e-7 says nothing about small values: erfc(4) is about 1.5e-8, so a
    // result of 0 would pass. The relative check covers the tail up to 3, where erfc is still
    // about 2.2e-5.
    if (x <= 3) {
      EXPECT_NEAR(Erfc(x) / std::erfc(x), 1, 1e-3);  // relative, into the tail
    }
    // Zero is left out because Erfc(0) is 1 only to about 1e-7, so Erfc(0) and 2 - Erfc(0) need
    // not agree to 1e-15.
    if (x > 0) {
      EXPECT_NEAR(Erfc(-x), 2 - Erfc(x), 1e-15);
    }
  }
  EXPECT_NEAR(Erfc(0), 1, 1e-7);
  // The limits must be exact, since later tests use 1e30 as the noiseless ratio and expect an
  // error rate of exactly 0.
  EXPECT_EQ(Erfc(1e30), 0);
  EXPECT_EQ(Erfc(-1e30), 2);
}

TEST(ErrorFunctions, InvErfcApproximation) {
  EXPECT_NEAR(InvErfc(0.02), 1.6446, 2e-4);
  EXPECT_NEAR(InvErfc(1e-4), 2.7516, 2e-4);
  for (double p : {0.5, 0.3, 0.1, 1e-2, 1e-3, 1e-6, 1e-9}) {
    SCOPED_TRACE(p);
    // Round trip through the exact erfc: the inverse may be off by up to 6 % in probability, which
    // is why later comparisons with theory are loose.
    EXPECT_NEAR(std::erfc(InvErfc(p)) / p, 1, 0.06);
  }
  EXPECT_THROW(InvErfc(0), BasicError);
  EXPECT_THROW(InvErfc(-1), BasicError);
}

// Expected constants of the rule BER = k * erfc(b / aq), with b the C/N as an amplitude ratio. For
// L levels per axis, k is (L - 1) / (L log2 L), so 4 levels give 3 / 8 = 0.375, and aq is L - 1,
// times the square root of 2 for QAM. For 6 levels, r equals the amplitude of point (5, 3) over
// that of (5, 5), the square root of 34 / 50.
struct TheoryCase {
  const char* type;
  int levels;  // L for AM and QAM, M for PM
  double k, aq, r;
};

TEST(ErrorFunctions, TheoryConstantsPerModulation) {
  const TheoryCase cases[] = {
      {"PM", 2, 0.5, 1, 1},
      {"PM", 4, 0.5, std::sqrt(2.0), 1},
      {"PM", 8, 1 / 3.0, 1 / std::sin(kPi / 8), 1},
      {"AM", 2, 0.5, 1, 1},
      {"AM", 4, 0.375, 3, 1},
      {"QAM", 4, 0.375, 3 * std::sqrt(2.0), 1},
      {"QAM", 6, 5 * std::log(2.0) / (6 * std::log(6.0)), 5 * std::sqrt(2.0), std::sqrt((0.36 + 1) / 2)},
      {"QAM", 12, 11 * std::log(2.0) / (12 * std::log(12.0)), 11 * std::sqrt(2.0), std::sqrt((49.0 / 121 + 1) / 2)},
  };
  for (const TheoryCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + std::to_string(c.levels));
    // Each case sets either ModStates or ModLevels, so the reset keeps the other from carrying
    // over from the case before.
    ResetState();
    S.ModType = c.type;
    S.ModAxes = S.ModType == "QAM" ? 2 : S.ModType == "AM" ? 1 : 0;
    (S.ModType == "PM" ? S.ModStates : S.ModLevels) = c.levels;
    double k, aq, r;
    TheoryConstants(k, aq, r);
    EXPECT_NEAR(k, c.k, 1e-15);
    EXPECT_NEAR(aq, c.aq, 1e-14);
    EXPECT_NEAR(r, c.r, 1e-15);
  }
  // 4PSK needs about 7.33 dB of C/N for a bit error rate of 1E-2.
  S.ModType = "PM";
  S.ModStates = 4;
  double k, aq, r;
  TheoryConstants(k, aq, r);
  // Solving BER = k * erfc(b / aq) for b: k is 0.5, so InvErfc(0.02) = 1.6446, times 1.4142 gives
  // 2.326, which is 7.33 dB.
  EXPECT_NEAR(20 * std::log10(aq * InvErfc(1e-2 / k)), 7.33, 0.005);
}

// Frames straight from the modulator, scaled to unit peak amplitude: the decision samples a
// Nyquist receiver sees at the symbol instants.
class DecisionTest : public FreshState<platform::ScriptedFrontend> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
  }
  void Modulate(const ParamChanges& params = {}) { ModulateAtUnitPeak(params); }
};

TEST_F(DecisionTest, NoiselessFramesAreDecidedWithoutError) {
  const std::vector<std::vector<std::pair<int, std::string>>> frames = {
      {},                                // 16QAM
      {{4, "2"}},                        // 4QAM
      {{4, "6"}},                        // 32QAM
      {{1, "AM"}, {4, "8"}, {6, "32"}},  // 8AM
      {{1, "PM"}, {4, "8"}, {6, "32"}},  // 8PSK
      {{1, "PM"}, {4, "2"}, {6, "32"}},  // BPSK
      {{1, "PM"}, {3, "K_2K"}},          // 4_8PSK
      {{2, "OFFSET"}},                   // offset 16QAM
  };
  for (const auto& params : frames) {
    SCOPED_TRACE(params.empty() ? std::string("16QAM") : params.front().second + params.back().second);
    Modulate(params);
    EXPECT_NEAR(RmsError(1, 0, 0), 0, 1e-15);
    // Starting at -1 makes the test fail if SymbolBer leaves an output unwritten.
    double ber = -1;
    int errors = -1;
    SymbolBer(1, 0, 0, 1e30, ber, errors);
    EXPECT_EQ(ber, 0);
    EXPECT_EQ(errors, 0);
    if (S.ModVariant == "OFFSET") continue;  // the closed form reads both parts at the symbol sample
    // The start values are deliberately wrong: the closed form must reach gain 1 and phase 0
    // whatever it is given.
    double g = 5, phi = 1;
    TunePhaseGain(g, phi, "ALG", 1e30);
    EXPECT_NEAR(g, 1, 1e-14);
    EXPECT_NEAR(phi, 0, 1e-14);
  }
}

// Without the Nyquist filter pair the frame holds impulses of height NechSymb: the decision
// samples are NechSymb times the reference points, and the receiver gain undoes exactly that.
TEST_F(DecisionTest, ImpulsesStraightFromTheModulatorNeedTheGainOneOverNechSymb) {
  SetParams(DigitalModulator);
  CallModule(DigitalModulator, "COMPUTE");
  const double nech = S.N / S.SymbolCount;
  double g = 1, phi = 1;
  TunePhaseGain(g, phi, "ALG", 1e30);
  EXPECT_NEAR(g, 1 / nech, 1e-15);
  EXPECT_NEAR(phi, 0, 1e-14);
  EXPECT_NEAR(RmsError(1 / nech, 0, 0), 0, 1e-15);
  double square = 0;  // mean power of the 16QAM reference points: 10 / 18
  for (int i = 0; i < S.SymbolCount; ++i)
    square += (std::pow(S.Symbols(i), 2) + std::pow(S.Symbols((i + 8) % 16), 2)) / 18;
  // Each sample is nech times its reference point, so its error is (nech - 1) times the point's
  // amplitude, and the rms error is that factor times the root of the mean power. The quadrature
  // symbols are the in-phase sequence read 8 places further on, and 18 = 3² + 3² scales the corner
  // point to unit amplitude.
  EXPECT_NEAR(RmsError(1, 0, 0), (nech - 1) * std::sqrt(square / S.SymbolCount), 1e-12);
  double ber;
  int errors;
  SymbolBer(1 / nech, 0, 0, 1e30, ber, errors);
  EXPECT_EQ(ber, 0);
  EXPECT_EQ(errors, 0);
  SymbolBer(1, 0, 0, 1e30, ber, errors);  // the inner levels read as outer ones
  EXPECT_GT(errors, 0);
}

TEST_F(DecisionTest, QuarterTurnCountsEveryComponentThatChangedRegion) {
  Modulate();
  ComplexGain(1, kPi / 2);
  int expected = 0;
  for (int i = 0; i < 16; ++i) {
    int in = S.Symbols(i), quad = S.Symbols((i + 8) % 16);
    // A component counts only if its level changes. The point (3, 1) turns to (-1, 3) and gives
    // two errors, while (1, -1) turns to (1, 1), keeps its in-phase level and gives one.
    expected += (-quad != in) + (in != quad);  // turned point (-Q, I)
  }
  double ber;
  int errors;
  SymbolBer(1, 0, 0, 1e30, ber, errors);
  EXPECT_EQ(errors, expected);
  EXPECT_GT(errors, 0);
  EXPECT_NEAR(ber, errors / (4.0 * 16), 1e-12);  // each wrong component with P = 1, 4 bits per symbol
  SymbolBer(1, -kPi / 2, 0, 1e30, ber, errors);  // turned back by the receiver phase
  EXPECT_EQ(errors, 0);
}

TEST_F(DecisionTest, BinaryPhaseDecisionIsTheSignOfTheQuadrature) {
  Modulate({{1, "PM"}, {4, "2"}, {6, "32"}});
  int nech = S.N / 32;
  S.B(3 * nech) = 0;                   // on the threshold: wrong with P = 1/2
  S.B(5 * nech) = -S.B(5 * nech) / 2;  // on the other side
  double ber;
  int errors;
  SymbolBer(1, 0, 0, 1e30, ber, errors);
  // The sample lying on the threshold counts as a full error here, although it adds only 1/2 to
  // the error rate.
  EXPECT_EQ(errors, 2);
  EXPECT_NEAR(ber, (0.5 + 1.0) / 32, 1e-8);  // Erfc(0) is 1 to the approximation
}

TEST_F(DecisionTest, NoisyBerMatchesTheTheoryOnCleanSamples) {
  struct Case {
    std::vector<std::pair<int, std::string>> params;
    double ber;  // theoretical target
  };
  const std::vector<Case> cases = {
      {{{1, "PM"}, {4, "4"}, {6, "64"}}, 1e-2},
      {{{4, "4"}, {6, "64"}}, 1e-3},
      {{{1, "PM"}, {4, "2"}, {6, "64"}}, 1e-3},
      {{{1, "AM"}, {4, "4"}, {6, "64"}}, 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.front().second + c.params[1].second);
    Modulate(c.params);
    double k, aq, r;
    TheoryConstants(k, aq, r);
    // Inverts BER = k * erfc(b / aq) to get the ratio that should produce the target rate.
    double b = aq * InvErfc(c.ber / k);
    double ber;
    int errors;
    SymbolBer(1, 0, 0, b, ber, errors);
    // The error count comes from the samples themselves, which are clean, so it stays 0 while the
    // noise ratio raises the probability.
    EXPECT_EQ(errors, 0);
    EXPECT_NEAR(ber / c.ber, 1, 0.15);  // the inverse is an approximation; Gray-free counting
  }
}

TEST_F(DecisionTest, SearchesFindGainPhaseAndSamplingOffset) {
  Modulate({{6, "32"}});
  ComplexGain(0.8, 10 * kPi / 180);
  for (const char* mode : {"ERR", "BER"}) {
    SCOPED_TRACE(mode);
    // Each search starts again from gain 1 and phase 0, so the second mode can't profit from the
    // first one's result. The answer must undo the distortion: 1 / 0.8 = 1.25, or +1.94 dB, and
    // -10 degrees.
    double g = 1, phi = 0;
    TunePhaseGain(g, phi, mode, 30);
    EXPECT_NEAR(20 * std::log10(g), -20 * std::log10(0.8), 0.01);
    EXPECT_NEAR(phi * 180 / kPi, -10, 0.05);
  }
  // The closed form is held to 1e-12 rather than to search accuracy, and its g and phi are reused
  // below to tune the sampling instant.
  double g = 1, phi = 0;
  TunePhaseGain(g, phi, "ALG", 30);
  EXPECT_NEAR(g, 1 / 0.8, 1e-12);
  EXPECT_NEAR(phi, -10 * kPi / 180, 1e-12);

  for (int late : {1, -1}) {  // one sample late, then one early
    RotateArray(S.A, S.N, late);
    RotateArray(S.B, S.N, late);
    for (const char* mode : {"ALG", "BER"}) {
      double delta = 0;
      TuneSamplingInstant(g, phi, delta, mode, 30);
      EXPECT_EQ(delta, late) << mode;
    }
    // Rotating back restores the frame, so the second pass is early by one sample from the
    // original position.
    RotateArray(S.A, S.N, -late);
    RotateArray(S.B, S.N, -late);
  }
}

TEST_F(DecisionTest, FlatCriterionKeepsTheRoundedStart) {
  Modulate();
  // With an all-zero frame the error is the same for every gain, phase and instant, so no trial
  // beats the start. The instant still becomes a whole sample, 2.6 giving 3, while gain and phase
  // come back unchanged.
  S.A.Fill(0);
  S.B.Fill(0);
  double delta = 2.6;
  TuneSamplingInstant(1, 0, delta, "ALG", 1e30);
  EXPECT_EQ(delta, 3);
  double g = 2, phi = 0.5;
  TunePhaseGain(g, phi, "ERR", 1e30);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(phi, 0.5);
}

TEST_F(DecisionTest, FrequencyDomainFrameIsBroughtBackToTime) {
  Modulate();
  // FFT transforms the arrays in place, so the time samples are copied first for the comparison at
  // the end.
  std::vector<double> a(S.A.Data(), S.A.Data() + S.N);
  FFT(S.A, S.B);
  ASSERT_EQ(S.Domain, "F");
  EXPECT_NEAR(RmsError(1, 0, 0), 0, 1e-12);
  EXPECT_EQ(S.Domain, "T");
  for (int i = 0; i < S.N; ++i) EXPECT_NEAR(S.A(i), a[static_cast<size_t>(i)], 1e-12);
}

TEST_F(DecisionTest, NoSymbolsIsAnIllegalCallNotACrash) {
  S.SymbolCount = 0;
  S.ModType = "QAM";
  S.ModLevels = 4;
  double ber, g = 1, phi = 0, delta = 0;
  int errors;
  // Runs the call and requires BASIC error 5. A call that returns normally is reported as a
  // failure too.
  auto expectError5 = [](auto call) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, 5);
    }
  };
  expectError5([] { RmsError(1, 0, 0); });
  expectError5([&] { SymbolBer(1, 0, 0, 1e30, ber, errors); });
  expectError5([&] { TunePhaseGain(g, phi, "ALG", 1e30); });
  expectError5([&] { TuneSamplingInstant(g, phi, delta, "ERR", 1e30); });
  S.SymbolCount = 16;  // a count without recorded symbols
  S.Symbols.Redim(0, -1);
  expectError5([] { RmsError(1, 0, 0); });
}

}  // namespace
