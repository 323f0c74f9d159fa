/*
 * Runs the PreDeemphasis module on a small frame and compares the resulting spectrum with a
 * transfer function computed independently here. The fixture loads a constant complex spectrum,
 * Compute filters it in place, and Gain divides a bin by that constant to recover the complex
 * gain. Because the state S keeps the filtered result, a case that needs a flat input has to
 * refill it first. Further tests cover the round trip, the printed lines, refused values and the
 * BEGIN and HELP actions.
 */
#include "modules/analog/pre_deemphasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "platform/host_files.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

constexpr double kTwoPi = 6.28318530717958;
using Complex = std::complex<double>;
// Both parts are non-zero and different, so a module that swapped them or filtered only one would
// give a wrong quotient in Gain.
const Complex kInput(0.5, -1);

class PreDeemphasisTest : public ModuleTest {
 protected:
  // dF = 1 MHz: bin k is k MHz, up to 128 MHz at the band edge.
  void SetUp() override {
    ModuleTest::SetUp();
    // The third argument is dT. With N = 256 it gives dF = 1 / (N dT) = 1 MHz.
    SetUpFrame(256, "F", 1 / (256 * 1e6));
    Flat();
  }
  void Flat() {
    S.A.Fill(kInput.real());
    S.B.Fill(kInput.imag());
  }
  // Means a gain only if the bin held kInput before the run. Bins above 128 stand for negative
  // frequencies.
  Complex Gain(int k) const { return Complex(S.A(k), S.B(k)) / kInput; }
};

// The network K0 (1 + j w tau) / (1 + j w tau / alpha) at f hertz, G0 in dB, tau in seconds.
Complex Preemphasis(double g0, double tau, double alpha, double f) {
  double w = kTwoPi * f;
  // G0 is an amplitude gain, hence the division by 20: -11 dB gives K0 = 0.282. At f = 0 both
  // complex factors are 1 and only K0 is left.
  return std::pow(10.0, g0 / 20) * Complex(1, w * tau) / Complex(1, w * tau / alpha);
}

double Db(Complex h) { return 20 * std::log10(std::abs(h)); }

TEST_F(PreDeemphasisTest, TheNetworkAndItsInverseOnEveryBin) {
  struct Case {
    const char* choice;
    const char* g0;
    const char* tau;  // ns
    const char* alpha;
  };
  // The last case has alpha below 1, so the gain falls with frequency instead of rising, and its
  // DC gain is above 0 dB.
  static const Case kCases[] = {{"PREEMPH.", "-11", "508.5", "5"},
                                {"DEEMPH.", "-11", "508.5", "5"},
                                {"PREEMPH.", "-10", "850.8", "4.678"},
                                {"DEEMPH.", "3", "20", ".5"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.choice << " " << c.g0 << " dB, " << c.tau << " ns, alpha " << c.alpha);
    Flat();
    Compute(PreDeemphasis, {{1, c.choice}, {2, c.g0}, {3, c.tau}, {4, c.alpha}});
    bool de = c.choice[0] == 'D';
    for (int k = 0; k < S.N; ++k) {
      // The band edge bin is cleared by the module and is checked separately after the loop.
      if (k == 128) continue;
      // Upper bins map to negative frequencies, for example k = 253 to -3 MHz, where the imaginary
      // part changes sign.
      double f = (k < 128 ? k : k - 256) * 1e6;
      Complex h = Preemphasis(std::stod(c.g0), std::stod(c.tau) * 1e-9, std::stod(c.alpha), f);
      if (de) h = 1.0 / h;
      // The tolerance scales with the gain, so small and large gains are held to the same relative
      // precision.
      EXPECT_NEAR(Gain(k).real(), h.real(), 1e-12 * std::abs(h)) << k;
      EXPECT_NEAR(Gain(k).imag(), h.imag(), 1e-12 * std::abs(h)) << k;
    }
    EXPECT_EQ(S.A(128), 0);
    EXPECT_EQ(S.B(128), 0);
  }
}

TEST_F(PreDeemphasisTest, TheFiguresOfThe625LineNetwork) {
  // No changes are passed, so the module's defaults apply: -11 dB, 508.5 ns, alpha 5.
  Compute(PreDeemphasis);
  EXPECT_NEAR(Db(Gain(0)), -11.000, 5e-4);
  EXPECT_EQ(Gain(0).imag(), 0);
  // At 1 MHz w tau is 3.195, so the gain is -11 + 20 log10(3.348 / 1.187) = -1.99 dB.
  EXPECT_NEAR(Db(Gain(1)), -1.992, 5e-4);
  EXPECT_NEAR(Db(Gain(100)), 2.978, 5e-4);
  // At high frequency the gain tends to K0 alpha.
  EXPECT_LT(Db(Gain(127)), -11 + 20 * std::log10(5.0));
  // The gain still rises at the last bin before the edge, while the limit of 2.979 dB stays above
  // it.
  EXPECT_GT(Db(Gain(127)), Db(Gain(100)));
}

TEST_F(PreDeemphasisTest, PreThenDeemphasisLeavesTheSignalButTheBandEdge) {
  for (int k = 0; k < S.N; ++k) {
    S.A(k) = std::cos(0.1 * k);
    S.B(k) = std::sin(0.37 * k) - 0.2;
  }
  Array<double> re = S.A, im = S.B;
  Compute(PreDeemphasis);
  // Works on the output of the first run, so the spectrum must not be refilled between the two
  // calls.
  Compute(PreDeemphasis, {{1, "DEEMPH."}});
  for (int k = 0; k < S.N; ++k) {
    // The edge bin was cleared by the first run and cannot be recovered, hence the expected 0.
    EXPECT_NEAR(S.A(k), k == 128 ? 0 : re(k), 1e-12) << k;
    EXPECT_NEAR(S.B(k), k == 128 ? 0 : im(k), 1e-12) << k;
  }
}

TEST_F(PreDeemphasisTest, PrintsTheNetworkAndNeverOpensTheNoiseBandwidth) {
  struct Case {
    const char* choice;
    const char* first;
    const char* gain;
  };
  static const Case kCases[] = {{"PREEMPH.", "preemph. network", "DC gain = -11.00 dB"},
                                {"DEEMPH.", "deemph. network", "DC gain =  11.00 dB"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.choice);
    Cls();
    // Starting in the time domain shows that the module itself switches to frequency before
    // filtering.
    S.Domain = "T";
    S.FilterView = "ALL";
    // A record of 1 + 0j is neutral under multiplication, so afterwards it holds the network's own
    // response.
    S.FilterRe.Fill(1);
    S.FilterIm.Fill(0);
    Compute(PreDeemphasis, {{1, c.choice}});
    EXPECT_EQ(S.Domain, "F");
    EXPECT_EQ(ScreenRow(5), c.first);
    EXPECT_EQ(ScreenRow(6), c.gain);
    EXPECT_EQ(ScreenRow(7), "Tau =  508.500 ns");
    EXPECT_EQ(ScreenRow(8), "ALPHA =    5.00");
    EXPECT_EQ(ScreenRow(9), "");
    EXPECT_FALSE(platform::FileExists("NBW"));
    // Bin 253 is -3 MHz. A negative frequency also checks the sign of the imaginary part in the
    // record.
    Complex h = Preemphasis(-11, 508.5e-9, 5, -3e6);
    if (c.choice[0] == 'D') h = 1.0 / h;
    EXPECT_NEAR(S.FilterRe(253), h.real(), 1e-12);
    EXPECT_NEAR(S.FilterIm(253), h.imag(), 1e-12);
  }
}

TEST_F(PreDeemphasisTest, ValuesThatCannotMakeANetworkEndTheRun) {
  struct Case {
    int field;
    const char* value;
    const char* message;
  };
  // A gain of 7000 dB means 10^350, beyond the range of a double, and -7000 dB underflows to 0,
  // which has no inverse.
  static const Case kCases[] = {{4, "0", "parameter Alpha must not be 0"},
                                {2, "7000", "DC gain out of range"},
                                {2, "-7000", "DC gain out of range"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    Flat();
    S.CanalCount = 5;
    S.CurrentPos = 1;
    // The key is queued before the run because the message waits for it. Clearing the screens
    // afterwards keeps text of the previous case out of the search.
    front.Feed("{ENTER}");
    front.screens.clear();
    Compute(PreDeemphasis, {{1, "DEEMPH."}, {c.field, c.value}});
    // A refused run moves the position to CanalCount, which ends the chain, and leaves the
    // spectrum unfiltered.
    EXPECT_EQ(S.CurrentPos, 5);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(Gain(3), Complex(1, 0));
  }
}

TEST_F(PreDeemphasisTest, DescriptionAndHelp) {
  Call(PreDeemphasis, "BEGIN");
  EXPECT_EQ(S.Title, "Pre/deemphasis");
  EXPECT_EQ(S.ParamCount, 4);
  // The literal is split after \xB3 because a hex escape would swallow a following hex digit such
  // as the F of FL00.
  EXPECT_EQ(S.Param(1),
            "preemph. deemph.           \xB3PREEMPH.\xB3 8\xB3"
            "FL00\xB3  ");
  EXPECT_EQ(S.Param(3),
            "Parameter Tau of formula   \xB3   508.5\xB3"
            "10\xB3"
            "CH+0\xB3UT");
  Cls();
  // HELP prints relative to the cursor, so the row numbers below hold only for a start at row 5.
  Locate(5, 1);
  Call(PreDeemphasis, "HELP");
  EXPECT_EQ(ScreenRow(7), std::string(18, ' ') + "         DC gain dB     Tau      Alpha");
  EXPECT_EQ(ScreenRow(9), std::string(18, ' ') + "625 l.     -11         508.5      5");
  EXPECT_EQ(ScreenRow(10), std::string(18, ' ') + "525 l.     -10         850.8      4.678");
  EXPECT_EQ(Pos(), 19);
}

}  // namespace
