/*
 * Runs the whitening filter on a flat spectrum and reads the gain it applied straight from the
 * output, since every input bin holds 1 in both S.A and S.B. The fixture builds the frame and the
 * modulator settings that the filter looks up, then Compute runs the module with the parameters
 * given. The expected gain is recomputed independently as x / sin x up to a last corrected bin.
 * Other tests check the printed lines, the refusals and the parameter descriptions.
 */
#include "modules/analog/whitening_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

constexpr double kPi = 3.14159265358979;

class WhiteningFilterTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Frame(256, 16);
  }
  // A flat spectrum (1 + 1j) of n samples after a modulator of `symbols` symbols at 10 MBauds.
  void Frame(int n, int symbols) {
    // The last argument is the sample step: 16 symbols of 100 ns over 256 samples give 6.25 ns.
    // The bins are then 625 kHz apart, and a stop at 9.975 MHz lies at bin 15.96, so bin 15 is the
    // last one corrected.
    SetUpFrame(n, "F", 1e-7 * symbols / n);
    S.A.Fill(1);
    S.B.Fill(1);
    S.ModType = "QAM";
    S.SymbolCount = symbols;
    S.Symbols.Redim(0, symbols - 1);
    S.CanalCount = 3;
    // Keeps the position below CanalCount, so that the jump to CanalCount on a refusal can be
    // seen.
    S.CurrentPos = 2;
  }
  // x / sin x at bin h for pulses of T / K after Ns symbols: x = pi h / (Ns K).
  static double Correction(int h, int symbols, double k) {
    // h must be above 0, where the quotient would be 0 / 0, and below Ns K, where the sine returns
    // to zero.
    double x = kPi * h / (symbols * k);
    return x / std::sin(x);
  }
};

TEST_F(WhiteningFilterTest, CorrectsUpToTheStopFrequencyThenFreezes) {
  struct Case {
    int n, symbols;
    const char* k;
    int lastCorrected;  // the last bin at or below 0.9975 K Ns
  };
  static const Case kCases[] = {
      {256, 16, "1", 15},
      {256, 16, "2", 31},
      // 0.9975 x 400 = 399 falls on a bin: the single-precision factor 1.995 (a little above
      // 1.995) keeps bin 399 corrected.
      {1024, 400, "1", 399},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "N = " << c.n << ", Ns = " << c.symbols << ", K = " << c.k);
    Frame(c.n, c.symbols);
    Compute(WhiteningFilter, {{1, c.k}});
    double k = std::stod(c.k);
    for (int h = 1; h <= c.n / 2; ++h) {
      // Past the last corrected bin the expected gain stays at that bin's value instead of
      // following x / sin x.
      double g = Correction(std::min(h, c.lastCorrected), c.symbols, k);
      EXPECT_NEAR(S.A(h), g, 1e-12 * g) << h;
      EXPECT_EQ(S.B(h), S.A(h)) << h;
      // Bin n - h is the negative frequency of bin h and must get the very same gain.
      EXPECT_EQ(S.A(c.n - h), S.A(h)) << h;
    }
    EXPECT_EQ(S.A(0), 1);
  }
  // The figures of the default canal: bin 15 gains 15.0968 (23.58 dB).
  Frame(256, 16);
  Compute(WhiteningFilter);
  EXPECT_NEAR(S.A(15), 15.0968, 5e-5);
  EXPECT_NEAR(20 * std::log10(S.A(15)), 23.58, 5e-3);
  EXPECT_EQ(S.A(128), S.A(15));
}

TEST_F(WhiteningFilterTest, WithoutABinBelowTheStopFrequencyTheGainIs1) {
  // One symbol: the stop frequency 0.9975 dF lies below bin 1.
  for (const char* k : {"1", "0", "-1"}) {
    SCOPED_TRACE(k);
    Frame(64, 1);
    Compute(WhiteningFilter, {{1, k}});
    for (int h = 0; h < S.N; ++h) ASSERT_EQ(S.A(h), 1) << h;
  }
}

TEST_F(WhiteningFilterTest, PrintsTheCorrectionAndItsLimits) {
  S.NbwFirst = 1;
  Compute(WhiteningFilter, {{2, "Y"}});
  EXPECT_EQ(ScreenRow(5), "X / SIN(X) correction, with X = \xE3 F (T/K)   (here K = 1 )");
  EXPECT_EQ(ScreenRow(6), "Nyquist frequency 1/2T =     5.000 MHz");
  EXPECT_EQ(ScreenRow(7), "This filter is included in the receiver (noise bandwidth )");
  EXPECT_EQ(ScreenRow(8), "Stopping correction at     9.975 MHz");
}

TEST_F(WhiteningFilterTest, NeedsADigitalModulatorUpstreamAndItsTimeGrid) {
  struct Case {
    const char* what;
    const char* message;
  };
  static const Case kCases[] = {{"no modulator", "No Digital modulator module upstream !"},
                                {"no time step", "The frame has no time step yet"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Frame(256, 16);
    if (std::string(c.what) == "no modulator") {
      S.ModType = "";
      S.SymbolCount = 0;
    } else {
      S.dT = 0;
      S.dF = 0;
    }
    // The key is queued beforehand, because the test cannot send one while Compute is running.
    front.Feed("{ENTER}");
    front.screens.clear();
    Compute(WhiteningFilter);
    // A refusal moves the position from 2 to 3 and leaves the spectrum as it was.
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    for (int h = 0; h < S.N; ++h) ASSERT_EQ(S.A(h), 1) << h;
  }
}

TEST_F(WhiteningFilterTest, DescriptionAndHelp) {
  Call(WhiteningFilter, "BEGIN");
  EXPECT_EQ(S.Title, "Whitening filter");
  EXPECT_EQ(S.ParamCount, 2);
  EXPECT_EQ(S.Param(1),
            "Value of K (1 if modulator, Nss if digital filter)\xB3   1\xB3 2\xB3"
            "EN+0\xB3");
  EXPECT_EQ(S.Param(2), "Filter included in noise BW  (y/n)                \xB3   N\xB3 1\xB3YYNN\xB3");
  Call(WhiteningFilter, "HELP");
  std::string text = ScreenText();
  for (const char* line : {"X/SINX whitening filter", "X = \xE3 F (T/K), rectangular pulses of duration T/K",
                           "Normally, K = 1", "If digital transversal filter with hold, K = Nss"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
