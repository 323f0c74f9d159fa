#include "modules/utility/spectral_density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "library/library_build.h"
#include "modules/module_kit.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"
#include "support/screen_rows.h"
#include "ui/console.h"

namespace {

constexpr int kSpectralDensityEntry = 9;

// The density the measure must give: the mean power per spectral sample scaled to the measuring
// bandwidth, 10 log10((S / w) dF Bm fu P0).
double Density(double power, int w, double bm, double fu, double p0) {
  return 10 * std::log10(power / w * S.dF * bm * fu * p0);
}

class SpectralDensityTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    S.SkipWaits = "Y";  // no key line unless a test asks for it
    S.CanalCount = 3;
    S.CurrentPos = 2;
  }
  // A spectrum of n samples, exactly dF hertz apart, with |X(i)|^2 = power(i).
  template <class F>
  void Spectrum(int n, double dF, F power) {
    SetUpFrame(n, "F", 1 / (n * dF));
    S.dF = dF;
    for (int i = 0; i < n; ++i) S.A(i) = std::sqrt(power(i));
  }
};

TEST_F(SpectralDensityTest, ComputationBandwidthIsAnOddNumberOfSamplesWithinTheFrame) {
  struct Case {
    const char* bc;  // kHz, with dF = 1 kHz and N = 1024
    int w;
  };
  const Case cases[] = {{"400", 401}, {"401", 401}, {"9.9", 9}, {".5", 1}, {"1D9", 1023}, {"1023.5", 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bc);
    Spectrum(1024, 1000, [](int) { return 2.0; });
    Cls();
    Compute(SpectralDensity, {{1, "kHz"}, {3, c.bc}});
    EXPECT_EQ(ScreenRow(5), "Computation bandwidth adjusted to" + Str(c.w) + " kHz (" + Str(c.w) + " samples)");
  }
}

TEST_F(SpectralDensityTest, WhiteSpectrumGivesTheSameDensityWhateverTheComputationBandwidth) {
  const double c = 0.37;
  for (const char* bc : {"400", "1", "40", "5000"}) {
    SCOPED_TRACE(bc);
    Spectrum(1024, 1000, [&](int) { return c; });
    Cls();
    Compute(SpectralDensity, {{1, "kHz"}, {2, "4"}, {3, bc}, {4, "5"}, {5, "2"}, {7, "0,10"}});
    const double expected = 10 * std::log10(c * S.dF * 4 * 1000 * 5);
    EXPECT_NEAR(Val(S.Result(1)), expected, 1e-9);
    EXPECT_NEAR(Val(S.Result(2)), expected, 1e-9);
    EXPECT_EQ(S.Result(3), "");
    EXPECT_EQ(ScreenRow(7),
              RowOf({{1, "Frequency difference adjusted to (MHz)"}, {40, "Spectral density (dBW/4 kHz)"}}));
    EXPECT_EQ(ScreenRow(9), RowOf({{15, NumText(0)}, {50, Using("#####.##", expected)}}));
  }
}

TEST_F(SpectralDensityTest, DifferencesAreRoundedToWholeSamplesHalvesUpward) {
  // Frequencies in Hz, dF = 4096 Hz; power only in bins 3 and -2 (N - 2), one sample averaged.
  S.FreqUnit = "Hz";
  S.Uf = 1;
  const int n = 256;
  Spectrum(n, 4096, [&](int i) { return i == 3 ? 8.0 : i == n - 2 ? 0.5 : 0.0; });
  Compute(SpectralDensity, {{1, "Hz"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "3"}, {7, "10240,-10240,1000"}});
  EXPECT_NEAR(Val(S.Result(1)), Density(8, 1, 1, 1, 1), 1e-9);
  EXPECT_NEAR(Val(S.Result(2)), Density(0.5, 1, 1, 1, 1), 1e-9);
  EXPECT_EQ(S.Result(3), Str(0)) << "a frequency without power";
  EXPECT_EQ(ScreenRow(9), RowOf({{15, NumText(3 * 4096)}, {50, Using("#####.##", Density(8, 1, 1, 1, 1))}}));
  EXPECT_EQ(ScreenRow(10), RowOf({{15, NumText(-2 * 4096)}, {50, Using("#####.##", Density(0.5, 1, 1, 1, 1))}}));
  EXPECT_EQ(ScreenRow(11), RowOf({{15, NumText(0)}, {50, "- infinity"}}));
}

TEST_F(SpectralDensityTest, WindowWrapsRoundTheFrame) {
  const int n = 64;
  struct Case {
    double k0;  // centre, in samples
    int w;
    std::vector<int> bins;
  };
  const Case cases[] = {
      {0, 5, {62, 63, 0, 1, 2}},       // round zero frequency
      {32, 3, {31, 32, 33}},           // round the band edge: both ends of the frequency axis
      {-31, 5, {31, 32, 33, 34, 35}},  // the same edge from the negative side
      {65, 1, {1}},                    // beyond the frame
      {-65, 3, {62, 63, 0}},           // beyond the frame, below: a true modulo
      {5 * 64 + 2, 3, {1, 2, 3}},      // several frames away
      {1, 63, {}},                     // the widest window: every sample but the opposite one
  };
  S.FreqUnit = "Hz";
  S.Uf = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k0 << " w " << c.w);
    Spectrum(n, 4096, [](int i) { return i + 1.0; });
    double power = 0;
    if (c.bins.empty()) {
      for (int i = 0; i < n; ++i) power += i == 33 ? 0 : i + 1.0;
    }
    for (int i : c.bins) power += i + 1.0;
    Compute(SpectralDensity, {{1, "Hz"}, {2, "1"}, {3, Str(c.w * 4096)}, {4, "1"}, {5, "1"}, {7, Str(c.k0 * 4096)}});
    EXPECT_NEAR(Val(S.Result(1)), Density(power, c.w, 1, 1, 1), 1e-9);
  }
}

TEST_F(SpectralDensityTest, ValuesThatCannotBeMeasuredEndTheRunWithAMessage) {
  struct Case {
    ParamChanges params;
    bool frame;
    const char* message;
  };
  const Case cases[] = {
      {{{5, "17"}}, true, "the number of frequencies must lie between 1 and 16"},
      {{{5, "0"}}, true, "the number of frequencies must lie between 1 and 16"},
      {{{1, "THz"}}, true, "the bandwidth unit must be Hz, kHz, MHz or GHz"},
      {{{2, "0"}}, true, "the bandwidths and the reference power must be above 0"},
      {{{3, "-4"}}, true, "the bandwidths and the reference power must be above 0"},
      {{{4, ""}}, true, "the bandwidths and the reference power must be above 0"},
      {{}, false, "no signal upstream"},
      {{{5, "1"}, {7, "1D308"}}, true, "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    front.screens.clear();
    front.Feed("{ENTER}");
    S.CurrentPos = 2;
    if (c.frame) {
      Spectrum(256, 1000, [](int) { return 1.0; });
    } else {
      SetUpFrame(256, "", 1);
      S.dT = S.dF = 0;
    }
    S.SkipWaits = "N";
    Compute(SpectralDensity, c.params);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
  }
}

TEST_F(SpectralDensityTest, ParameterScreenAnswers) {
  SetParams(SpectralDensity, {{5, "3"}});
  S.Answer = "Y";
  S.ParamIndex = 1;
  CallModule(SpectralDensity, "EXCEPT");
  EXPECT_EQ(S.Answer, "Y");
  EXPECT_EQ(S.FieldType(7), "CO3") << "as many differences as frequencies";
  struct Case {
    const char* count;
    const char* answer;
  };
  for (const Case& c : {Case{"16", "+1"}, Case{"1", "+1"}, Case{"17", "N"}, Case{"99", "N"}}) {
    SetParams(SpectralDensity, {{5, c.count}});
    S.Answer = "Y";
    S.ParamIndex = 5;
    CallModule(SpectralDensity, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer) << c.count;
  }

  // After the differences: the window in samples, centred on the next row in inverse video.
  SetUpFrame(1024, "F", 1 / (1024 * 1000.0));
  SetParams(SpectralDensity, {{1, "kHz"}, {3, "400"}});
  Locate(20, 1);
  Print(std::string(79, 'x'));
  Locate(20, 79);
  S.ParamIndex = 7;
  CallModule(SpectralDensity, "EXCEPT");
  EXPECT_EQ(ScreenRow(21), RowOf({{36, " 401 samples"}}));
  EXPECT_EQ(platform::Text().At(21, 36).bg, 7);
  EXPECT_EQ(platform::Text().At(21, 36).fg, S.ColorBack);
}

TEST_F(SpectralDensityTest, ResultPageListsTheDensitiesAndKeepsTheirNames) {
  SetParams(SpectralDensity, {{1, "MHz"}, {2, "2"}, {5, "2"}});
  ForgetResultNames();
  CallModule(SpectralDensity, "RESULT");
  EXPECT_EQ(ScreenRow(12), "1  Spectral density in dBW/xkHz at frequency # 1");
  EXPECT_EQ(ScreenRow(13), "..");
  EXPECT_EQ(ScreenRow(14), "16");
  EXPECT_EQ(KeptResultNames(), (std::vector<std::string>{"Spectral density in dBW/2 MHz at frequency # 1",
                                                         "Spectral density in dBW/2 MHz at frequency # 2"}));
}

TEST_F(SpectralDensityTest, KeysAfterTheMeasure) {
  BuildLibrary();
  PlaceInCanal(2, kSpectralDensityEntry, {{2, "8"}});  // what the parameter screen gives back
  Spectrum(1024, 1000, [](int) { return 1.0; });
  S.SkipWaits = "N";
  // A refused key, then M (the parameter screen, left with ENTER), then Q.
  front.Feed("xM{ENTER}Q");
  Compute(SpectralDensity);
  EXPECT_EQ(front.KeysLeft(), 0u);
  ASSERT_FALSE(front.tones.empty());
  EXPECT_EQ(front.tones[0].hertz, 900);
  EXPECT_NEAR(Val(S.Result(1)), Density(401, 401, 8, 1000, 5), 1e-9) << "measured again with the new values";
  EXPECT_EQ(canal_test::RowWith(ScreenText(), "Modification"),
            RowOf({{12, "Modification of parameters   Notice   Comment   Quit"}}));

  // No key ever comes in a batch run: the measure ends as Q would end it.
  BatchCapture batch;
  platform::SetFrontend(&batch);
  Compute(SpectralDensity);
  EXPECT_EQ(batch.headings.size(), 1u) << "one key wait written, then the end";
  EXPECT_EQ(S.CurrentPos, 2);
  platform::SetFrontend(&front);
}

}  // namespace
