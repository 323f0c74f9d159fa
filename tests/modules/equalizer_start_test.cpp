// The gain and phase a try of the equalizer starts from.
#include "modules/digital/equalizer_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/frame_fft.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/module_params.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Distance of angle a from the nearest multiple of `period`.
double OffMultiple(double a, double period) {
  double r = std::fmod(a, period);
  if (r < 0) r += period;
  return std::min(r, period - r);
}

class EqualizerStartTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    S.N = 1024;
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
  }
  // The modulated frame at unit peak, then scaled by `gain` and turned by `phase` radians.
  void Modulate(const ParamChanges& changes, double gain, double phase) {
    ModulateAtUnitPeak(changes);
    for (int k = 0; k < S.N; ++k) {
      double a = S.A(k), b = S.B(k);
      S.A(k) = gain * (a * std::cos(phase) - b * std::sin(phase));
      S.B(k) = gain * (a * std::sin(phase) + b * std::cos(phase));
    }
  }
};

TEST_F(EqualizerStartTest, GainAndPhaseUndoTheChannelsOwn) {
  struct Case {
    const char* what;
    ParamChanges modulation;
    bool estimated;
    double ambiguity;      // phase period the blind estimate cannot tell apart
    double gainTolerance;  // relative, for a sequence whose power is not exactly the average
  };
  const Case cases[] = {
      {"16QAM, transmitted symbols", {{6, "128"}}, false, 2 * kPi, 1e-12},
      {"16QAM, blind", {{6, "128"}}, true, kPi / 2, 0.05},
      {"4PSK, blind", {{1, "PM"}, {6, "128"}}, true, kPi / 2, 1e-12},
      {"8PSK, blind", {{1, "PM"}, {4, "8"}, {6, "128"}}, true, kPi / 4, 1e-12},
      {"BPSK, blind", {{1, "PM"}, {4, "2"}, {6, "128"}}, true, kPi, 1e-12},
      {"4_8PSK, blind", {{1, "PM"}, {3, "K_2K"}, {6, "128"}}, true, kPi / 4, 1e-12},
      {"4AM, blind", {{1, "AM"}, {6, "128"}}, true, kPi, 0.05},
  };
  for (const Case& t : cases) {
    for (double phase : {0.3, -1.1}) {
      SCOPED_TRACE(std::string(t.what) + " turned by " + std::to_string(phase));
      Modulate(t.modulation, 0.4, phase);
      Constellation c;
      ASSERT_TRUE(ReadConstellation(c));
      double g = 0, theta = 0;
      ASSERT_TRUE(StartingGainPhase(t.estimated, c, g, theta));
      EXPECT_NEAR(g * 0.4, 1, t.gainTolerance);
      EXPECT_LT(OffMultiple(theta + phase, t.ambiguity), 1e-9);
    }
  }
}

TEST_F(EqualizerStartTest, ASpectrumIsTakenBackToTheTimeDomainFirst) {
  Modulate({{1, "PM"}, {6, "128"}}, 2, 0.2);
  FFT(S.A, S.B);
  Constellation c;
  ASSERT_TRUE(ReadConstellation(c));
  double g = 0, theta = 0;
  ASSERT_TRUE(StartingGainPhase(true, c, g, theta));
  EXPECT_EQ(S.Domain, "T");
  EXPECT_NEAR(g, 0.5, 1e-9);
  EXPECT_LT(OffMultiple(theta + 0.2, kPi / 2), 1e-9);
}

TEST_F(EqualizerStartTest, AFrameNullAtEverySymbolInstantHasNoStart) {
  for (bool estimated : {true, false}) {
    SCOPED_TRACE(estimated);
    Modulate({{6, "128"}}, 1, 0);
    const int nech = S.N / S.SymbolCount;
    for (int k = 0; k < S.N; ++k) {
      S.A(k) = k % nech == 0 ? 0 : 1;  // energy between the instants only
      S.B(k) = 0;
    }
    Constellation c;
    ASSERT_TRUE(ReadConstellation(c));
    double g = 7, theta = 7;
    EXPECT_FALSE(StartingGainPhase(estimated, c, g, theta));
    EXPECT_EQ(g, 7);
    EXPECT_EQ(theta, 7);
  }
}

}  // namespace
