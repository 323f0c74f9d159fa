/*
 * Drives the Twt module with a table copied into a temporary STOCK directory and compares the
 * amplified samples with the Saleh curve of SalehDb and SalehDeg. The inputs cover the table
 * itself, the region below its first row and the region beyond its end. Other tests check the
 * printed figures, the numbered results, the pause and the end of a run whose table cannot be
 * used. Compute changes S.A and S.B in place, so the signal is filled in again before each run
 * that depends on it.
 */
#include "modules/channel/twt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <numeric>
#include <string>

#include "base/basic_text.h"
#include "support/module_fixture.h"
#include "support/saleh_tube.h"
#include "support/screen_capture.h"
#include "support/table_text.h"

namespace {

using Complex = std::complex<double>;
const double kPiExact = std::acos(-1.0);

class TwtTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // The module looks for its table under STOCK, so the shipped one is copied there before any
    // run.
    std::filesystem::copy_file(TELVANOR_SOURCE_DIR "/share/STOCK/SAT.TWT", dir.Path() / "STOCK" / "SAT.TWT");
    SetUpFrame(64, "T");
    S.CanalCount = 3;
    S.CurrentPos = 1;
  }
  // A carrier of power exactly 1 (the four quadrant points).
  static void UnitCarrier() {
    // Every sample has a squared magnitude of 1, so the mean and the peak power are both 0 dB and
    // the attenuation alone sets the drive level.
    const double points[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = points[i % 4][0];
      S.B(i) = points[i % 4][1];
    }
  }
  static Complex Sample(int i) { return {S.A(i), S.B(i)}; }
};

TEST_F(TwtTest, TheBackoffsOfTheShippedTube) {
  struct Case {
    const char* att;
    double backoff;  // the published figure
  };
  const Case cases[] = {{"0", 0}, {"3", 0.508}, {"10", 4.807}, {"30", 23.988}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.att);
    Cls();
    UnitCarrier();
    Compute(Twt, {{2, c.att}});
    // An attenuation of 3 dB drives the tube at -3 dB, where its output is 0.508 dB below
    // saturation. Backoff is that level with the sign turned.
    const double want = -SalehDb(-Val(c.att));
    EXPECT_NEAR(want, c.backoff, 5e-4);
    EXPECT_EQ(ScreenRow(5), "Travelling-wave tube after Saleh's model, levels relative to saturation");
    EXPECT_EQ(ScreenRow(6), "Monocarrier output backoff, if Pe = 0 dB :" + Using("####.##", want) + " dB");
    EXPECT_EQ(ScreenRow(7), "Calculated output backoff " + Using("####.##", want) + " dB");
    EXPECT_NEAR(Val(S.Result(1)), want, 1e-6);
    EXPECT_NEAR(Val(S.Result(2)), want, 1e-6);  // a constant envelope of 0 dB is that carrier
    EXPECT_EQ(S.Domain, "T");
  }
}

TEST_F(TwtTest, FarBelowTheTableTheTubeIsLinear) {
  // Inputs of at most -21 dB behind 30 dB of attenuation lie below the first row (-40 dB).
  std::vector<Complex> in;
  // The largest amplitude is 0.001 + 0.088 * 63 / 64 = 0.0876, or -21.1 dB, so the tube sees at
  // most -51.1 dB.
  for (int i = 0; i < S.N; ++i) in.push_back(std::polar(0.001 + 0.088 * i / S.N, 0.5 * i));
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = in[i].real();
    S.B(i) = in[i].imag();
  }
  Compute(Twt, {{2, "30"}});
  // Below the table the gain of the first row holds: output level minus input level, SalehDb(-40)
  // + 40, less the 30 dB of attenuation. The phase shift is also that of the first row, the same
  // for every amplitude.
  const Complex gain = std::polar(std::pow(10.0, (SalehDb(-40) + 40 - 30) / 20), SalehDeg(-40) * kPiExact / 180);
  for (int i = 0; i < S.N; ++i) EXPECT_LT(std::abs(Sample(i) - in[i] * gain), 2e-7 * std::abs(in[i])) << i;
  EXPECT_EQ(ScreenRow(7).substr(0, 26), "Calculated output backoff ") << "no trespass line";
}

TEST_F(TwtTest, PeaksBeyondTheTableAreCountedAndHeldAtTheLastRow) {
  // The next-to-last row is +9 dB: amplitudes from 10^(9/20) = 2.818 on saturate.
  int beyond = 0;
  for (int i = 0; i < S.N; ++i) {
    double a = 0.5 + 0.1 * i;
    // The amplitudes grow in steps of 0.1 from 0.5. Sample 23 has 2.8 and stays below the limit,
    // sample 24 has 2.9 and passes it, so 40 of the 64 samples count.
    beyond += a >= std::pow(10.0, 0.45);
    S.A(i) = a;
    S.B(i) = 0;
  }
  Compute(Twt, {{2, "0"}});
  // The warning takes row 7, with the count padded to 14 columns, and moves the calculated backoff
  // down to row 8.
  EXPECT_EQ(ScreenRow(7),
            NumText(beyond) + std::string(14 - NumText(beyond).size(), ' ') + "signal peak(s) tresspass(s) TWT curve");
  EXPECT_EQ(ScreenRow(8).substr(0, 26), "Calculated output backoff ");
  for (int i = 0; i < S.N; ++i) {
    if (0.5 + 0.1 * i >= std::pow(10.0, 0.45)) {
      // However strong the input, such a sample leaves with the level and phase of the +10 dB row.
      // The input is real and positive, so the output angle is the tube's phase shift alone.
      EXPECT_NEAR(10 * std::log10(std::norm(Sample(i))), SalehDb(10), 1e-6) << i;
      EXPECT_NEAR(std::arg(Sample(i)) * 180 / kPiExact, SalehDeg(10), 1e-6) << i;
    }
  }
}

TEST_F(TwtTest, WaitsOneSecondAfterItsFigures) {
  UnitCarrier();
  Compute(Twt);
  // The wait may be made of several shorter pauses, so their sum is checked.
  EXPECT_NEAR(std::accumulate(front.pauses.begin(), front.pauses.end(), 0.0), 1.0, 1e-12);
}

TEST_F(TwtTest, ATableItCannotUseEndsTheRun) {
  // A readable table of only two rows, against which MISSING stands for a name with no file at
  // all.
  dir.Write("STOCK/SHORT.TWT", TableText("short", std::vector<std::vector<double>>{{-1, 0, 0}, {0, 1, 0}}));
  for (const char* name : {"SHORT", "MISSING"}) {
    SCOPED_TRACE(name);
    front.Feed("x");
    S.CurrentPos = 1;
    UnitCarrier();
    Compute(Twt, {{1, name}});
    // The run ends by moving to the last position. The first sample keeps its value of 1, and no
    // pause is made because no figures were shown.
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.A(0), 1);
    EXPECT_TRUE(front.pauses.empty());
  }
}

TEST_F(TwtTest, ListsItsTwoResults) {
  // The numbers in this list are the indexes used with S.Result: 1 for the single carrier, 2 for
  // the actual signal.
  Call(Twt, "RESULT");
  EXPECT_EQ(ScreenRow(10), "1  Output backoff, un-modulated monocarrier, in dB");
  EXPECT_EQ(ScreenRow(11), "2  Output backoff, modulated carrier(s),     in dB");
}

}  // namespace
