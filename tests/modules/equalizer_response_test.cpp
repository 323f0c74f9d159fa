// The end of an equalization: the whole frame filtered and the response recorded.
#include "modules/digital/equalizer_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "dsp/binary_double.h"
#include "platform/host_files.h"
#include "support/module_fixture.h"

namespace {

using Cx = std::complex<double>;
const double kTwoPiExact = 2 * std::acos(-1.0);

// 32 symbols of 8 samples; the taps C(0) = 1, C(-1) = -0.2j and C(1) = 0.5.
class EqualizerResponseTest : public ModuleTest {
 protected:
  // The frame of 256 samples holds 32 symbols, so the symbol instants are 8 samples apart. The
  // expected values below use that 8 directly and must change with either count.
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(256, "T", 1e-8);
    S.SymbolCount = 32;
    S.Symbols.Redim(0, 31);
    S.ModType = "PM";
    S.ModVariant = "NO";
    S.ModStates = 4;
  }
  // Bins follow the FFT order: with N = 256, bin 127 lies at 127 dF, bin 128 at -128 dF and bin
  // 255 at -dF.
  static double BinFrequency(int k) { return (k < S.N / 2 ? k : k - S.N) * S.dF; }
  // A failed read is only recorded here, because the ASSERT macros need a function returning void.
  EqualizerFilter Filter(bool recursive) {
    EqualizerSettings p;
    p.nUp = 1;
    p.nDown = 1;
    p.recursive = recursive;
    Constellation c;
    EXPECT_TRUE(ReadConstellation(c));
    EqualizerFilter eq(p, c);
    eq.SetTap(0, 1, 0);
    eq.SetTap(-1, 0, -0.2);
    eq.SetTap(1, 0.5, 0);
    return eq;
  }
  // The response written from the taps: the delay of one symbol is z = e^(-j 2 pi f T).
  static Cx Expected(bool recursive, double theta, double offset, double f) {
    const double t = 8 * S.dT;
    Cx z = std::exp(Cx(0, -kTwoPiExact * f * t));
    // C(-1) weighs the symbol after the current one, an advance, hence the division by z.
    Cx upstream = 1.0 + Cx(0, -0.2) / z;
    // In the recursive form C(1) is fed by the output: y = u + 0.5 z y gives y = u / (1 - 0.5 z).
    // Otherwise it weighs the input and simply adds 0.5 z.
    Cx h = recursive ? upstream / (1.0 - 0.5 * z) : upstream + 0.5 * z;
    return h * std::polar(1.0, theta) * std::exp(Cx(0, -kTwoPiExact * f * offset));
  }
};

TEST_F(EqualizerResponseTest, TheResponseOfTheTapsIsRecordedBinByBin) {
  struct Case {
    const char* what;
    bool recursive;
    double theta, offset;
    std::string view;
  };
  const Case cases[] = {
      {"transversal", false, 0, 0, "LAST"},
      {"recursive downstream part", true, 0, 0, "LAST"},
      {"turned and delayed", false, 0.4, 3e-8, "LAST"},
      {"times the filters before", true, -0.3, 0, "ALL"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    S.FilterView = t.view;
    for (int k = 0; k < S.N; ++k) {
      S.FilterRe(k) = 1 + 0.001 * k;  // the filters met so far
      S.FilterIm(k) = -0.002 * k;
      S.A(k) = std::cos(0.2 * k);
      S.B(k) = 0;
    }
    Array<double> before = S.FilterRe, beforeIm = S.FilterIm;
    // Set to a nonzero value so that the reset to 0 checked below can be seen.
    S.GroupDelay = 4e-9;
    EqualizerFilter eq = Filter(t.recursive);
    eq.TakeInput();
    FinishEqualization(eq, t.theta, t.offset, false);
    EXPECT_EQ(S.GroupDelay, 0);
    EXPECT_EQ(S.Domain, "T");
    for (int k = 0; k < S.N; ++k) {
      Cx h = Expected(t.recursive, t.theta, t.offset, BinFrequency(k));
      if (t.view == "ALL") h *= Cx(before(k), beforeIm(k));
      // The recursive part is cut at the frame's end, some 0.5^31 of it.
      EXPECT_NEAR(std::abs(Cx(S.FilterRe(k), S.FilterIm(k)) - h), 0, 1e-8) << k;
    }
  }
}

TEST_F(EqualizerResponseTest, TheWholeFrameCarriesTheOutput) {
  for (int k = 0; k < S.N; ++k) {
    S.A(k) = std::cos(0.2 * k);
    S.B(k) = std::sin(0.05 * k);
  }
  EqualizerFilter eq = Filter(false);
  eq.TakeInput();
  FinishEqualization(eq, 0, 0, false);
  for (int k = 0; k < S.N; ++k) {
    // The input is read from the filter's own copy, since S.A and S.B hold the output by now.
    auto x = [&](int m) { return Cx(eq.InputRe()[static_cast<size_t>(m)], eq.InputIm()[static_cast<size_t>(m)]); };
    // The frame is circular: at k = 252 the next symbol is sample 4, and at k = 0 the previous one
    // is sample 248. Adding S.N keeps the index from going negative.
    Cx y = x(k) + Cx(0, -0.2) * x((k + 8) % S.N) + 0.5 * x((k + S.N - 8) % S.N);
    EXPECT_NEAR(std::abs(Cx(S.A(k), S.B(k)) - y), 0, 1e-12) << k;
  }
}

TEST_F(EqualizerResponseTest, IncludedInTheNoiseBandwidthItsPowerResponseEntersTheFile) {
  for (bool included : {false, true}) {
    SCOPED_TRACE(included);
    // A file left by an earlier pass would make the pass without the noise bandwidth find one.
    std::remove("NBW");
    S.NbwFirst = 1;
    EqualizerFilter eq = Filter(false);
    eq.TakeInput();
    FinishEqualization(eq, 0.2, 0, included);
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile("NBW", bytes), included);
    if (!included) continue;
    ASSERT_EQ(bytes.size(), 8u * S.N);
    for (int k = 0; k < S.N; k += 17) {
      double v = GetDoubleLE(reinterpret_cast<const unsigned char*>(bytes.data()) + 8 * k);
      // The turn of 0.2 rad has modulus 1 and leaves the power unchanged, so the expected response
      // is taken with none.
      EXPECT_NEAR(v, std::norm(Expected(false, 0, 0, BinFrequency(k))), 1e-9) << k;
    }
  }
}

}  // namespace
