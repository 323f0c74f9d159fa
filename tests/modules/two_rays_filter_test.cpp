/*
 * Runs TwoRaysFilter on the shared frame S and compares what it leaves there with a response
 * computed separately in H. FillSpectrum gives a known input, Filter places the cursor and makes
 * the call, and the tests then read the samples, the filter record, the returned group delay and
 * the printed row. The filter works in place, so a test that needs the input or an earlier result
 * copies the arrays before the next call. SetUp gives a frequency-domain frame, and one test
 * switches it to time samples to cover the transform as well.
 */
#include "modules/channel/two_rays_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "base/basic_text.h"
#include "base/errors.h"
#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

using Complex = std::complex<double>;
const double kTwoPiExact = 2 * std::acos(-1.0);

// 64 symbols of 4 samples at 10 MBauds: dF = 156.25 kHz, the symbol band is +-5 MHz.
class TwoRaysFilterTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(256, "F", 2.5e-8);
    S.SymbolCount = 64;
  }
  // Frequency of element k in the frame's sample order (element N/2 is -N/2 dF).
  static double BinFrequency(int k) { return (k < S.N / 2 ? k : k - S.N) * S.dF; }
  // The channel's response, written from its definition.
  static Complex H(double s, double tau, double fn, double f) {
    // At f = fn the exponential is 1, so H falls to 1 - rho = 10^(-s/20). For s = 10 dB, rho is
    // 0.684 and the notch keeps 0.316 of the amplitude.
    double rho = 1 - std::pow(10.0, -s / 20);
    return 1.0 - rho * std::exp(Complex(0, -kTwoPiExact * (f - fn) * tau));
  }
  static Complex Sample(int k) { return {S.A(k), S.B(k)}; }
  // A spectrum with a different value at every bin.
  static void FillSpectrum() {
    for (int k = 0; k < S.N; ++k) {
      S.A(k) = 1 + 0.01 * k;
      S.B(k) = std::sin(0.3 * k);
    }
  }
  double Filter(double s, double tau, double fn, const std::string& choice = "WITH") {
    Locate(5, 1);
    // An impossible delay to start with, so a call that left gd unset would show up in the
    // comparisons.
    double gd = 99;
    TwoRaysFilter(s, tau, fn, gd, choice);
    return gd;
  }
};

TEST_F(TwoRaysFilterTest, EveryBinIsMultipliedAndRecordedOnceByTheChannelResponse) {
  struct Case {
    double s, tau, fn;
  };
  // The notches lie at the centre, inside the symbol band and at -7 MHz, outside that band but
  // within the +-20 MHz of the frame. One delay is negative, which turns the phase the other way.
  const Case cases[] = {{10, 6.3e-9, 0}, {20, 6.3e-9, 2e6}, {3, -40e-9, -7e6}, {35, 1e-7, 1e5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "S " << c.s << " tau " << c.tau << " fn " << c.fn);
    FillSpectrum();
    Array<double> re = S.A, im = S.B;
    S.FilterView = "ALL";  // a bin recorded twice would hold H squared
    // A record of 1 + 0j is neutral under multiplication, so afterwards it must hold H itself.
    S.FilterRe.Fill(1);
    S.FilterIm.Fill(0);
    Filter(c.s, c.tau, c.fn);
    EXPECT_EQ(S.Domain, "F");
    for (int k = 0; k < S.N; ++k) {
      Complex h = H(c.s, c.tau, c.fn, BinFrequency(k));
      Complex want = Complex(re(k), im(k)) * h;
      EXPECT_NEAR(S.A(k), want.real(), 1e-12) << k;
      EXPECT_NEAR(S.B(k), want.imag(), 1e-12) << k;
      EXPECT_NEAR(S.FilterRe(k), h.real(), 1e-12) << k;
      EXPECT_NEAR(S.FilterIm(k), h.imag(), 1e-12) << k;
    }
  }
}

TEST_F(TwoRaysFilterTest, NoSelectivityLeavesTheSignalAsItWasInTheFrequencyDomain) {
  S.Domain = "T";
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = std::cos(0.2 * i);
    S.B(i) = (i % 5) - 2;
  }
  Array<double> re = S.A, im = S.B;
  FFT(re, im);
  // The reference transform ran on copies. The frame still holds time samples, and the flag has to
  // say so for the filter to transform them.
  S.Domain = "T";
  // With s = 0, rho is 0 and H is exactly 1, so the delay is exactly 0 and the GD0 correction
  // changes nothing. That is why the bins are compared for equality and not within a tolerance.
  EXPECT_EQ(Filter(0, 6.3e-9, 0, "GD0"), 0);
  EXPECT_EQ(S.Domain, "F");
  for (int k = 0; k < S.N; ++k) {
    EXPECT_EQ(S.A(k), re(k)) << k;
    EXPECT_EQ(S.B(k), im(k)) << k;
  }
  EXPECT_EQ(ScreenRow(9), "Group delay" + std::string(22, ' ') + "    0.000 ns");
}

TEST_F(TwoRaysFilterTest, ANotchAtTheCentreTakesTheSelectivityOffBinZero) {
  S.A.Fill(1);
  Filter(10, 6.3e-9, 0);
  EXPECT_NEAR(S.A(0), std::pow(10.0, -0.5), 1e-15);
  EXPECT_NEAR(S.B(0), 0, 1e-15);
}

TEST_F(TwoRaysFilterTest, GroupDelayIsThePhaseSlopeAcrossTheSymbolBand) {
  struct Case {
    double s, tau, fn;
  };
  const Case cases[] = {{10, 6.3e-9, 0}, {20, 6.3e-9, 3e6}, {6, -10e-9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "S " << c.s << " tau " << c.tau << " fn " << c.fn);
    Cls();
    double rate = S.SymbolCount * S.dF;
    // The mean delay is minus the phase difference between the band edges over 2 pi times the
    // bandwidth. For 10 dB, 6.3 ns and a centred notch the phases are +-0.387 rad at +-5 MHz, so
    // -0.775 / (2 pi * 10 MHz) gives -12.33 ns.
    double want =
        -(std::arg(H(c.s, c.tau, c.fn, rate / 2)) - std::arg(H(c.s, c.tau, c.fn, -rate / 2))) / (kTwoPiExact * rate);
    double gd = Filter(c.s, c.tau, c.fn);
    EXPECT_NEAR(gd, want, 1e-20);
    EXPECT_EQ(ScreenRow(9), "Group delay" + std::string(22, ' ') + Using("#####.###", want / S.Ut) + " ns");
  }
  // The figure of the notch of 10 dB, 6.3 ns, at 10 MBauds.
  EXPECT_NEAR(Filter(10, 6.3e-9, 0), -12.33e-9, 0.01e-9);
}

TEST_F(TwoRaysFilterTest, GroupDelayCompensationAdvancesTheSignalAndTheFilterRecord) {
  // Storage decides whether the record follows the compensation: with "A" it is advanced like the
  // signal, with "F" it keeps the plain response.
  for (const char* storage : {"A", "F"}) {
    SCOPED_TRACE(storage);
    S.Storage = storage;
    FillSpectrum();
    S.FilterRe.Fill(1);
    S.FilterIm.Fill(0);
    double gd = Filter(10, 6.3e-9, 0, "WITH");
    Array<double> re = S.A, im = S.B, hre = S.FilterRe, him = S.FilterIm;
    // The second run must start from the same spectrum and a neutral record, or the two results
    // would differ by more than the advance.
    FillSpectrum();
    S.FilterRe.Fill(1);
    S.FilterIm.Fill(0);
    EXPECT_EQ(Filter(10, 6.3e-9, 0, "GD0"), gd);
    for (int k = 0; k < S.N; ++k) {
      // Multiplying by exp(+j 2 pi f gd) takes out a delay of gd. At +5 MHz, gd = -12.33 ns turns
      // the phase by -0.387 rad, which cancels the +0.387 rad of the channel there.
      Complex advance = std::exp(Complex(0, kTwoPiExact * BinFrequency(k) * gd));
      Complex want = Complex(re(k), im(k)) * advance;
      EXPECT_NEAR(S.A(k), want.real(), 1e-9) << k;
      EXPECT_NEAR(S.B(k), want.imag(), 1e-9) << k;
      Complex record = S.Storage == "F" ? Complex(hre(k), him(k)) : Complex(hre(k), him(k)) * advance;
      EXPECT_NEAR(S.FilterRe(k), record.real(), 1e-9) << k;
      EXPECT_NEAR(S.FilterIm(k), record.imag(), 1e-9) << k;
    }
  }
}

TEST_F(TwoRaysFilterTest, WithoutASymbolRateTheGroupDelayCannotBeFormed) {
  // The bandwidth is SymbolCount * dF, so zero symbols make the divisor of the phase slope zero.
  // The error is caught by hand because its number is checked too.
  S.SymbolCount = 0;
  try {
    Filter(10, 6.3e-9, 0);
    FAIL() << "no error raised";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kDivisionByZero);
  }
}

}  // namespace
