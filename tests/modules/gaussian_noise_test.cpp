/*
 * Runs the Gaussian noise module on a constant carrier of 1 + j0 and compares what it adds with
 * theory. Frame builds the carrier in the global state S, Compute stores the parameter texts and
 * performs the module, and Noise subtracts the carrier from the result. Since the module adds to
 * whatever the frame holds, a fresh Frame must come before a Compute whose noise is measured.
 * Statistical checks allow four standard deviations, and the default "YES" for re-initiation makes
 * their draws repeatable. The remaining tests cover the seed, the domain, the printed line, bad
 * bandwidths and the BEGIN, HELP and EXCEPT actions.
 */
#include "modules/digital/gaussian_noise.h"
#include "library/library.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <string>

#include "dsp/random.h"
#include "frame/frame_fft.h"
#include "state/state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

class GaussianNoiseTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    Frame(8192);
  }

  // A frame sampled at 20 MHz holding an unmodulated carrier of amplitude 1 (power 1).
  void Frame(int n) {
    S.N = n;
    // N times dF stays at 20 MHz for whatever n is passed, so dT is 50 ns in each test and the
    // expected total noise power does not depend on the frame length. With n = 8192, dF is
    // 2441.40625 Hz.
    S.dF = 20e6 / n;
    S.dT = 1 / (n * S.dF);
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
    S.A.Fill(1);
    S.Domain = "T";
  }
  void Compute(const std::string& cn = "7.32", const std::string& bw = "10", const std::string& reinit = "YES") {
    // The texts go straight into S.Param without the EXCEPT check, which is how "abc" or a
    // negative bandwidth can reach COMPUTE.
    S.Param(1) = cn;
    S.Param(2) = bw;
    S.Param(3) = reinit;
    S.Action = "COMPUTE";
    // Fixes the cursor so that the module's line lands on row 5, where the printing test looks for
    // it.
    Locate(5, 1);
    Perform(GaussianNoise());
  }
  // The noise the module added to the carrier, as two arrays.
  void Noise(Array<double>& re, Array<double>& im) const {
    re = S.A;
    // The imaginary part is taken as pure noise, which relies on B being 0 after the Redim in
    // Frame.
    im = S.B;
    for (int i = 0; i < S.N; ++i) re(i) -= 1;
  }
};

TEST_F(GaussianNoiseTest, DefaultsPutTheNoiseAt7Point32DbBelowTheCarrierIn10Units) {
  Compute();
  Array<double> re, im;
  Noise(re, im);
  const int n = S.N;
  // 10^-0.732 is about 0.185, so the whole-band power is about 0.371 and the standard deviation of
  // each component about 0.43.
  const double expectedInBand = std::pow(10.0, -0.732);
  // Whole band: total power 1/r = 10^-0.732 x (20 MHz / 10 MHz); |noise|^2 is exponential, so the
  // mean of n samples has a relative standard deviation of 1/sqrt(n); 4 of them are allowed.
  double total = 0, sumRe = 0, sumSquaresRe = 0, sumSquaresIm = 0;
  int beyondTwoSigma = 0;
  double componentSigma = std::sqrt(expectedInBand);  // each part carries half of 2 x 10^-0.732
  for (int i = 0; i < n; ++i) {
    total += re(i) * re(i) + im(i) * im(i);
    sumRe += re(i);
    sumSquaresRe += re(i) * re(i);
    sumSquaresIm += im(i) * im(i);
    beyondTwoSigma += std::fabs(re(i)) > 2 * componentSigma;
  }
  EXPECT_NEAR(total / n / (2 * expectedInBand), 1.0, 4 / std::sqrt(n));
  EXPECT_NEAR(sumRe / n, 0.0, 4 * componentSigma / std::sqrt(n));
  // A sum of n squared Gaussian values has a relative variance of 2/n; the ratio of two
  // independent sums has 4/n, hence the square root of 4/n.
  EXPECT_NEAR(sumSquaresRe / sumSquaresIm, 1.0, 4 * std::sqrt(4.0 / n));
  // Gaussian: 4.55 % of the values beyond two standard deviations.
  EXPECT_NEAR(beyondTwoSigma / double(n), 0.0455, 4 * std::sqrt(0.0455 * 0.9545 / n));

  // In 10 MHz around the carrier: the bins |f| < 5 MHz, power dF^2 sum |X|^2, relative
  // standard deviation 1/sqrt(bins).
  S.Domain = "T";
  // Transforms the noise alone: with the carrier left in, bin 0 would dominate the in-band power.
  FFT(re, im);
  double inBand = 0;
  int bins = 0;
  for (int k = 0; k < n; ++k) {
    // The upper half of the bins holds the negative frequencies: k = 8191 is -1 x dF, not 8191 x
    // dF.
    double f = (k < n / 2 ? k : k - n) * S.dF;
    // 5 MHz is exactly 2048 bins, and both edges are left out, so 4095 bins are counted. The
    // expected power is scaled by that count times dF over 10 MHz, or 4095/4096.
    if (std::fabs(f) >= 5e6) continue;
    inBand += re(k) * re(k) + im(k) * im(k);
    ++bins;
  }
  inBand *= S.dF * S.dF;
  double expected = expectedInBand * bins * S.dF / 10e6;
  EXPECT_NEAR(inBand / expected, 1.0, 4 / std::sqrt(bins));
}

TEST_F(GaussianNoiseTest, LevelFollowsTheRatioAndTheBandwidth) {
  struct Case {
    const char* cn;
    const char* bw;
    double totalPower;  // expected 1/r with a sampling frequency of 20 MHz
  };
  // The total is 10^(-C/N / 10) x 20 / bandwidth. For -3 dB in 5 MHz that is 10^0.3 x 4, about
  // 7.98; for 20 dB in 2 MHz it is 0.01 x 10 = 0.1.
  static const Case kCases[] = {
      {"0", "20", 1.0}, {"10", "20", 0.1}, {"-3", "5", 4 * std::pow(10.0, 0.3)}, {"20", "2", 0.1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "C/N " << c.cn << " dB in " << c.bw);
    Frame(8192);
    Compute(c.cn, c.bw);
    Array<double> re, im;
    Noise(re, im);
    double total = 0;
    for (int i = 0; i < S.N; ++i) total += re(i) * re(i) + im(i) * im(i);
    EXPECT_NEAR(total / S.N / c.totalPower, 1.0, 4 / std::sqrt(S.N));
  }
}

TEST_F(GaussianNoiseTest, ReinitiationRepeatsTheNoiseAndTheClockChangesIt) {
  struct Case {
    const char* first;
    const char* second;
    double secondsBetween;
    bool same;
  };
  // "NO" seeds from the clock, so two runs at the same instant agree even though a draw was taken
  // in between, and five seconds apart they differ. "YES" ignores the clock.
  static const Case kCases[] = {
      {"YES", "YES", 5, true},
      {"NO", "NO", 0, true},
      {"NO", "NO", 5, false},
      {"YES", "NO", 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
    Frame(64);
    Compute("7.32", "10", c.first);
    Array<double> first = S.A;
    front.Sleep(c.secondsBetween);
    Frame(64);
    Rnd();  // other draws in between do not matter with "YES"
    Compute("7.32", "10", c.second);
    int equal = 0;
    // Exact equality is intended: the same seed must repeat the samples bit for bit, and a single
    // differing sample counts as different noise.
    for (int i = 0; i < S.N; ++i) equal += S.A(i) == first(i);
    EXPECT_EQ(equal == S.N, c.same);
  }
}

TEST_F(GaussianNoiseTest, ASpectrumIsBroughtToTheTimeDomainFirst) {
  Frame(256);
  Compute();
  Array<double> reference = S.A, referenceIm = S.B;
  Frame(256);
  // Both runs use "YES" and so draw the same noise; what differs is the trip of the carrier
  // through the spectrum and back, whose rounding the 1e-12 allows for.
  FFT(S.A, S.B);
  ASSERT_EQ(S.Domain, "F");
  Compute();
  EXPECT_EQ(S.Domain, "T");
  for (int i = 0; i < S.N; ++i) {
    EXPECT_NEAR(S.A(i), reference(i), 1e-12) << i;
    EXPECT_NEAR(S.B(i), referenceIm(i), 1e-12) << i;
  }
}

TEST_F(GaussianNoiseTest, PrintsTheParameterTextsAsStored) {
  S.FreqUnit = "kHz";
  S.Uf = 1e3;
  Frame(64);
  Compute("7.320", "1E4", "YES");
  EXPECT_EQ(ScreenRow(5), "C/N = 7.320 dB in 1E4 kHz");
  EXPECT_EQ(CsrLin(), 6);
}

TEST_F(GaussianNoiseTest, AZeroOrNegativeBandwidthRaisesAnError) {
  struct Case {
    const char* bw;
    int error;
  };
  // "abc" has no numeric value and fails in the same way as "0".
  static const Case kCases[] = {{"0", kDivisionByZero}, {"-10", kIllegalFunctionCall}, {"abc", kDivisionByZero}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bw);
    Frame(64);
    try {
      Compute("7.32", c.bw);
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, c.error);
    }
    // The error must come before this sample is touched, so it still holds the carrier.
    EXPECT_EQ(S.A(3), 1.0);
  }
}

TEST_F(GaussianNoiseTest, AUniformDrawOfZeroGivesAFiniteValue) {
  // With the clock at this millisecond of the day, the generator's draw number kZeroDraw is 0
  // and it falls on a logarithm's argument.
  const double kSeedMilliseconds = 8396973;
  const int kZeroDraw = 4;
  // The half millisecond puts the clock in the middle of the wanted one, so rounding cannot select
  // a neighbouring seed.
  front.Sleep((kSeedMilliseconds + 0.5) / 1000 - front.Seconds());
  RandomizeTimer();
  for (int i = 0; i < kZeroDraw; ++i) Rnd();
  // Counting from 0, draws 0 to 3 are discarded and draw 4 must be 0. Without this check a changed
  // generator would let the test pass without meeting the zero.
  ASSERT_EQ(Rnd(), 0.0);
  Frame(64);
  Compute("7.32", "10", "NO");
  for (int i = 0; i < S.N; ++i) {
    EXPECT_TRUE(std::isfinite(S.A(i))) << i;
    EXPECT_TRUE(std::isfinite(S.B(i))) << i;
  }
}

TEST_F(GaussianNoiseTest, DescriptionHelpAndExcept) {
  S.Action = "BEGIN";
  Perform(GaussianNoise());
  EXPECT_EQ(S.Title, "Gaussian noise");
  EXPECT_EQ(S.ParamCount, 3);
  // The literals are split after \xB3 where the next character is a hex digit (C, F or d), which
  // would otherwise be read as part of the escape.
  EXPECT_EQ(S.Param(1),
            "Carrier to noise ratio C/N   \xB3 7.32\xB3  10\xB3"
            "CHIF\xB3"
            "dB");
  EXPECT_EQ(S.Param(2),
            "in rf bandwidth              \xB3   10\xB3  10\xB3"
            "CH+0\xB3UF");
  EXPECT_EQ(S.Param(3),
            "Re-initiation     yes no     \xB3  YES\xB3   3\xB3"
            "FL18\xB3  ");
  S.Action = "HELP";
  Perform(GaussianNoise());
  std::string text = ScreenText();
  for (const char* line :
       {"Gaussian noise", "In C/N, C represents the reference level.",
        "Example: To get BER = 10^-2 en 4PSK (C/N = 7.323 dB in Nyquist bandwidth",
        "you must enter C/N = 7.32 dB, rf bandwidth = symbole rate,",
        "and the un-modulated carrier level must be 0 dB.", "Reinitiation : 'yes' to get always the same result."})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  S.Action = "EXCEPT";
  S.ParamIndex = 2;
  S.Param(2) = "0";
  S.Answer = "Y";
  Perform(GaussianNoise());
  // A bandwidth of 0 leaves the answer at "Y" here; its error is raised by COMPUTE.
  EXPECT_EQ(S.Answer, "Y");
}

}  // namespace
