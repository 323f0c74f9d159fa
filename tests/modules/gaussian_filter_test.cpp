/*
 * Checks a Gaussian low-pass filter that multiplies the spectrum in S.A and S.B by a real gain, 3
 * dB down at half the RF bandwidth. Starting from a flat spectrum lets the tests read the response
 * straight from the bins. Further tests feed a time signal, which the filter transforms first and
 * leaves as a spectrum, and check the recorded response, the noise bandwidth file and the stop on
 * a zero bandwidth.
 */
#include "modules/analog/gaussian_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/frame_fft.h"
#include "platform/host_files.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

class GaussianFilterTest : public ModuleTest {
 protected:
  // The frame of the digital modulator's defaults: 16 symbols at 10 MBauds, N = 256, so that
  // dF = 625 kHz and a bandwidth of 10 MHz puts B/2 on bin 8. The spectrum is flat, 1 - 2j.
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(256, "F", 6.25e-9);
    S.A.Fill(1);
    S.B.Fill(-2);
  }
  // The Gaussian response -3 dB at +-B/2 (B in MHz) at frequency f (hertz).
  static double Expected(double bandwidthMHz, double f) {
    double half = bandwidthMHz * 1e6 / 2;
    // At f = B/2 the exponent is 1/2, giving 0.707; at twice that frequency it is 2, giving 0.25.
    // With 10 MHz these are bins 8 and 16.
    return std::pow(0.5, (f / half) * (f / half) / 2);
  }
};

TEST_F(GaussianFilterTest, ThreeDecibelsAtHalfTheBandwidthAndAGaussianElsewhere) {
  Compute(GaussianFilter);
  EXPECT_NEAR(S.A(8), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(S.A(16), 0.25, 1e-15);
  // Bins k and 256 - k are the positive and negative sides of one frequency. Bins 0 and 128 have
  // no partner and are checked separately; the filter sets bin 128 to 0.
  for (int k = 1; k < 128; ++k) {
    double h = Expected(10, k * S.dF);
    EXPECT_NEAR(S.A(k), h, 1e-15) << k;
    EXPECT_NEAR(S.B(k), -2 * h, 1e-15) << k;
    EXPECT_EQ(S.A(256 - k), S.A(k)) << k;
    EXPECT_EQ(S.B(256 - k), S.B(k)) << k;
  }
  EXPECT_EQ(S.A(0), 1);
  EXPECT_EQ(S.B(0), -2);
  EXPECT_EQ(S.A(128), 0);
  EXPECT_EQ(S.B(128), 0);
}

TEST_F(GaussianFilterTest, ATimeSignalIsFilteredAsItsSpectrum) {
  for (int t = 0; t < S.N; ++t) {
    S.A(t) = std::cos(0.4 * t) + (t == 3);
    S.B(t) = std::sin(0.01 * t * t);
  }
  Array<double> re = S.A, im = S.B;
  S.Domain = "T";
  Compute(GaussianFilter, {{1, "4"}});
  EXPECT_EQ(S.Domain, "F");
  // The filter has left S.Domain at F, so it is set back to T before FFT transforms the saved time
  // samples.
  S.Domain = "T";
  FFT(re, im);
  for (int k = 0; k < S.N; ++k) {
    double f = (k <= 128 ? k : 256 - k) * S.dF;
    double h = k == 128 ? 0 : Expected(4, f);
    // The transform is scaled by dT, so a unit impulse gives just 6.25e-9 per bin. That is why the
    // tolerance is as small as 1e-20.
    EXPECT_NEAR(S.A(k), re(k) * h, 1e-20) << k;
    EXPECT_NEAR(S.B(k), im(k) * h, 1e-20) << k;
  }
}

TEST_F(GaussianFilterTest, PrintsItsBandwidthAndRecordsEveryBinOnce) {
  struct Case {
    const char* included;
    bool file;
  };
  for (const Case& c : {Case{"N", false}, Case{"Y", true}}) {
    SCOPED_TRACE(c.included);
    // Removed before each case, so that finding the file proves this run wrote it.
    platform::RemoveFile("NBW");
    Cls();
    S.A.Fill(1);
    S.B.Fill(0);
    S.FilterView = "ALL";
    S.FilterRe.Fill(2);
    S.FilterIm.Fill(0);
    S.NbwFirst = 1;
    Compute(GaussianFilter, {{2, c.included}});
    EXPECT_EQ(ScreenRow(5), "Gaussian filter");
    int row = 6;
    if (c.file) {
      EXPECT_EQ(ScreenRow(row++), "This filter is included in the receiver (noise bandwidth )");
    }
    EXPECT_EQ(ScreenRow(row), "3 dB RF bandwidth =    10.000 MHz");
    // The record starts at 2 and the spectrum at 1, so one multiplication gives twice the output.
    // Recording a bin twice would square the gain: bin 8 would hold 1 instead of 1.414.
    for (int k = 0; k < S.N; ++k) EXPECT_EQ(S.FilterRe(k), 2 * S.A(k)) << k;
    EXPECT_EQ(platform::FileExists("NBW"), c.file);
  }
}

TEST_F(GaussianFilterTest, AZeroBandwidthFromACanalFileEndsTheRun) {
  S.CanalCount = 4;
  S.CurrentPos = 2;
  front.Feed("{ENTER}");  // the message box waits for its key
  Compute(GaussianFilter, {{1, "0"}});
  // The response divides by half the bandwidth, so zero must be refused first: the run jumps to
  // the last module and the spectrum keeps its ones.
  EXPECT_EQ(S.CurrentPos, 4);
  EXPECT_NE(front.Seen().find("the 3 dB bandwidth must not be 0"), std::string::npos) << front.Seen();
  for (int k = 0; k < S.N; ++k) EXPECT_EQ(S.A(k), 1) << k;
}

TEST_F(GaussianFilterTest, DescriptionAndHelp) {
  Call(GaussianFilter, "BEGIN");
  EXPECT_EQ(S.Title, "Gaussian filter");
  EXPECT_EQ(S.ParamCount, 2);
  // Split after \xB3 so that the digits and the C that follow aren't read as part of the hex
  // escape.
  EXPECT_EQ(S.Param(1),
            "3 dB RF bandwidth                         \xB3  10\xB3"
            "10\xB3"
            "CH+0\xB3UF");
  EXPECT_EQ(S.Param(2), "Filter included in noise BW   (y/n)       \xB3   N\xB3 1\xB3YYNN\xB3  ");
  Call(GaussianFilter, "HELP");
  std::string text = ScreenText();
  for (const char* line : {"Gaussian filter", "Transfer fonction in EXP(- g F^2)",
                           "Impulse response is also gaussian, in EXP(-(\xE3t)^2/g)"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
