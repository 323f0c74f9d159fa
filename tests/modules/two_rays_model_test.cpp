/*
 * Runs the TwoRaysModel module through Compute with parameters as a user would type them, and
 * checks its screen rows, the filtered spectrum, the running S.GroupDelay and the files it leaves.
 * Each run overwrites the frame, so tests that run it again first restore the signal from input
 * and inputIm and set S.Domain back to "T". Expected values come from H and GroupDelay, which work
 * in hertz and seconds. The last test covers the runs that must stop before the signal is touched.
 */
#include "modules/channel/two_rays_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "frame/frame_fft.h"
#include "platform/host_files.h"
#include "store/signal_file.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

using Complex = std::complex<double>;
const double kTwoPiExact = 2 * std::acos(-1.0);

// 64 symbols of 4 samples at 10 MBauds (dF = 156.25 kHz), a time signal with a value of its own
// at every sample.
class TwoRaysModelTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(256, "T", 2.5e-8);
    S.ModType = "PM";
    S.SymbolCount = 64;
    S.Symbols.Redim(0, 63);
    // CurrentPos lies below CanalCount, so a module that ends the run by moving to the last
    // position can be told from one that returns normally.
    S.CanalCount = 4;
    S.CurrentPos = 2;
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = std::cos(0.3 * i) + 0.1 * (i % 3);
      S.B(i) = std::sin(0.011 * i * i);
    }
    // Reference copies of the time signal, from which the tests restore the frame and against
    // which they compare the stored file.
    input = S.A;
    inputIm = S.B;
  }
  static double BinFrequency(int k) { return (k < S.N / 2 ? k : k - S.N) * S.dF; }
  static Complex H(double s, double tau, double fn, double f) {
    double rho = 1 - std::pow(10.0, -s / 20);
    return 1.0 - rho * std::exp(Complex(0, -kTwoPiExact * (f - fn) * tau));
  }
  // Mean group delay over +-5 MHz, from the phase of H at the band edges.
  static double GroupDelay(double s, double tau, double fn) {
    // For 10 dB, 6.3 ns and a centred notch this gives -12.33 ns. The band edges are fixed at 5
    // MHz, which holds for the 64 symbols of SetUp.
    return -(std::arg(H(s, tau, fn, 5e6)) - std::arg(H(s, tau, fn, -5e6))) / (kTwoPiExact * 1e7);
  }
  static Array<double> ReadBack(const std::string& name, Array<double>& im) {
    Array<double> re(0, S.N - 1);
    im.Redim(0, S.N - 1);
    // RW takes the operation in a variable, which is checked after the call: anything but "R" by
    // then fails the test.
    std::string op = "R", comment;
    RW(re, im, op, name, comment, 0, 0);
    EXPECT_EQ(op, "R");
    return re;
  }
  Array<double> input, inputIm;
};

TEST_F(TwoRaysModelTest, PrintsItsParametersAndFiltersTheSpectrumInTheUnitsOfTheScreen) {
  // Each case holds the text of the four parameters, the same values in SI units for the expected
  // response, and the three rows to be printed. Typed "2.5" for the notch must act as 2.5e6 Hz,
  // and "-20" for the delay as -20e-9 s.
  struct Case {
    const char* s;
    const char* tau;  // ns
    const char* fn;   // MHz
    const char* choice;
    double sDb, tauSeconds, fnHertz;
    const char* rows[3];
  };
  const Case cases[] = {
      {"10",
       "6.3",
       "0",
       "WITH_GD",
       10,
       6.3e-9,
       0,
       {"Selectivity                         10  dB", "Relative delay of second ray        6.3  ns",
        "Notch frequency                     0  MHz"}},
      {"25",
       "-20",
       "2.5",
       "WITH_GD",
       25,
       -20e-9,
       2.5e6,
       {"Selectivity                         25  dB", "Relative delay of second ray       -20  ns",
        "Notch frequency                     2.5  MHz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    Cls();
    S.A = input;
    S.B = inputIm;
    S.Domain = "T";
    // A nonzero start shows that the module adds its delay to the sum so far. In the first case 3
    // ns - 12.33 ns leaves -9.33 ns.
    S.GroupDelay = 3e-9;
    Array<double> re = input, im = inputIm;
    FFT(re, im);
    // FFT was applied to copies, so the frame itself is still in the time domain when the module
    // gets it.
    S.Domain = "T";
    Compute(TwoRaysModel, {{1, c.s}, {2, c.tau}, {3, c.fn}, {4, c.choice}});
    for (int r = 0; r < 3; ++r) EXPECT_EQ(ScreenRow(5 + r), c.rows[r]);
    EXPECT_EQ(ScreenRow(9).substr(0, 11), "Group delay");
    EXPECT_EQ(S.Domain, "F");
    for (int k = 0; k < S.N; ++k) {
      Complex want = Complex(re(k), im(k)) * H(c.sDb, c.tauSeconds, c.fnHertz, BinFrequency(k));
      EXPECT_NEAR(S.A(k), want.real(), 1e-12) << k;
      EXPECT_NEAR(S.B(k), want.imag(), 1e-12) << k;
    }
    EXPECT_NEAR(S.GroupDelay, 3e-9 + GroupDelay(c.sDb, c.tauSeconds, c.fnHertz), 1e-20);
  }
}

TEST_F(TwoRaysModelTest, TheGroupDelayIsAddedWithWithGdAndCompensatedWithGd0) {
  S.GroupDelay = 0;
  // Only the fourth parameter is given. The expected delay further down therefore relies on the
  // module's defaults being 10 dB, 6.3 ns and 0 MHz.
  Compute(TwoRaysModel, {{4, "WITH_GD"}});
  S.A = input;
  S.B = inputIm;
  S.Domain = "T";
  Compute(TwoRaysModel, {{4, "WITH_GD"}});
  const double gd = GroupDelay(10, 6.3e-9, 0);
  // Two runs add up to 2 * -12.33 = -24.66 ns, although the signal was restored in between: the
  // sum belongs to the frame and not to the samples.
  EXPECT_NEAR(S.GroupDelay, 2 * gd, 1e-20);
  Array<double> withGd = S.A, withGdIm = S.B;

  S.A = input;
  S.B = inputIm;
  S.Domain = "T";
  Compute(TwoRaysModel, {{4, "GD0"}});
  // GD0 removes the delay from the signal itself, so nothing may be added to the sum. The spectrum
  // must equal that of WITH_GD advanced by gd.
  EXPECT_NEAR(S.GroupDelay, 2 * gd, 1e-20) << "unchanged";
  for (int k = 0; k < S.N; ++k) {
    Complex want = Complex(withGd(k), withGdIm(k)) * std::exp(Complex(0, kTwoPiExact * BinFrequency(k) * gd));
    EXPECT_NEAR(S.A(k), want.real(), 1e-9) << k;
    EXPECT_NEAR(S.B(k), want.imag(), 1e-9) << k;
  }
}

TEST_F(TwoRaysModelTest, KeepsItsInputAndTheFiltersSoFarForTheEqualizer) {
  for (const char* view : {"LAST", "ALL"}) {
    SCOPED_TRACE(view);
    // Files left by the previous pass would make the existence check below meaningless.
    platform::RemoveFile("SIGNAL");
    platform::RemoveFile("FILTER");
    S.FilterView = view;
    for (int k = 0; k < S.N; ++k) {
      S.FilterRe(k) = 1 + 0.5 * k;
      S.FilterIm(k) = -0.25 * k;
    }
    // Taken before the run, because FILTER must hold the record as it was before this module's own
    // response went into it.
    Array<double> filterRe = S.FilterRe, filterIm = S.FilterIm;
    S.A = input;
    S.B = inputIm;
    S.Domain = "T";
    FFT(S.A, S.B);  // given in the frequency domain, the signal is kept in the time domain
    Compute(TwoRaysModel);
    Array<double> im;
    Array<double> re = ReadBack("SIGNAL", im);
    for (int i = 0; i < S.N; ++i) {
      // The signal went through a transform and back, so it is compared within a tolerance. The
      // filter record is stored as it stands and must match exactly.
      EXPECT_NEAR(re(i), input(i), 1e-12) << i;
      EXPECT_NEAR(im(i), inputIm(i), 1e-12) << i;
    }
    // The earlier filters are kept only when the view covers all of them; with "LAST" no FILTER
    // file may appear.
    EXPECT_EQ(platform::FileExists("FILTER"), std::string(view) == "ALL");
    if (std::string(view) == "ALL") {
      re = ReadBack("FILTER", im);
      for (int k = 0; k < S.N; ++k) {
        EXPECT_EQ(re(k), filterRe(k)) << k;
        EXPECT_EQ(im(k), filterIm(k)) << k;
      }
    }
  }
}

TEST_F(TwoRaysModelTest, WithoutADigitalModulatorOrATemporaryDirectoryTheRunEnds) {
  struct Case {
    const char* what;
    int symbols;
    const char* tempPath;
    const char* message;
  };
  const Case cases[] = {
      {"no modulator", 0, "", "No Digital modulator module upstream !"},
      {"no temporary directory", 64, "NOWHERE/", "could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S.SymbolCount = c.symbols;
    S.TempPath = c.tempPath;
    // The previous case left the position at the end of the chain, so it is put back before each
    // run.
    S.CurrentPos = 2;
    S.A = input;
    S.B = inputIm;
    S.Domain = "T";
    // Queues a key for the run, which shows its message on the screen.
    front.Feed("x");
    front.screens.clear();
    Compute(TwoRaysModel);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    // Moving to the last position is how the module ends the run. The unchanged samples and the
    // domain still "T" show that both checks come before the filtering, including the attempt to
    // write SIGNAL.
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.Domain, "T");
    for (int i = 0; i < S.N; ++i) EXPECT_EQ(S.A(i), input(i)) << i;
    EXPECT_FALSE(platform::FileExists(std::string(c.tempPath) + "SIGNAL"));
  }
}

}  // namespace
