/*
 * Checks the amplifier curve against a second calculation written from its rules. Expected gives
 * the output level and phase for an input level in dB, and Amplified carries that over to a
 * complex sample, so the frame in S can be compared sample by sample. Applying a curve works in
 * place on S.A and S.B, which have to be filled again before another run. The shown operation
 * prints from the cursor down, starting at row 5, so the row of a line depends on which messages
 * came before it. The last tests read curves from table files and time the pause.
 */
#include "modules/channel/amplifier_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"
#include "support/table_text.h"

namespace {

using Complex = std::complex<double>;
const double kDegree = std::acos(-1.0) / 180;

// One element per table row: input level and output level in dB, phase in degrees. x has to rise
// from row to row for the search in Expected to work.
struct Rows {
  std::vector<double> x, y, phi;
};

AmplifierCurve CurveOf(const Rows& r) {
  AmplifierCurve c;
  c.rows = static_cast<int>(r.x.size());
  c.x.Redim(0, c.rows - 1);
  c.y.Redim(0, c.rows - 1);
  c.phi.Redim(0, c.rows - 1);
  for (int i = 0; i < c.rows; ++i) {
    c.x(i) = r.x[i];
    c.y(i) = r.y[i];
    c.phi(i) = r.phi[i];
  }
  return c;
}

// Linear 6 dB gain and 5 degrees up to -2 dB, then compression; saturated from 0 dB on.
const Rows kTube = {{-4, -3, -2, -1, 0, 1}, {2, 3, 4, 4.8, 5.2, 5.3}, {5, 5, 5, 8, 14, 20}};

// The value at `level` of the second-degree polynomial through rows m-1, m, m+1 (Lagrange's form).
double Through(const std::vector<double>& x, const std::vector<double>& v, int m, double level) {
  // At level -1.7 in kTube the rows with x = -2, -1 and 0 weigh 0.595, 0.51 and -0.105, so their
  // outputs 4, 4.8 and 5.2 give 4.282.
  double sum = 0;
  for (int a = m - 1; a <= m + 1; ++a) {
    double term = v[a];
    for (int b = m - 1; b <= m + 1; ++b)
      if (b != a) term *= (level - x[b]) / (x[a] - x[b]);
    sum += term;
  }
  return sum;
}

// The curve written from its rules: the first row's line below the table, the last row from the
// next-to-last row on, between them the polynomial through the row above the level and its neighbours.
void Expected(const Rows& r, double level, double& y, double& psi, bool& saturated) {
  const int n = static_cast<int>(r.x.size());
  // With six rows the limit is x[4] = 0, yet the output is that of the row after it: at 0 dB kTube
  // gives 5.3, not 5.2.
  saturated = level >= r.x[n - 2];
  if (level < r.x[0]) {
    // One dB out for each dB in: level -40 gives -40 + 4 + 2 = -34.
    y = level - r.x[0] + r.y[0];
    psi = r.phi[0];
  } else if (saturated) {
    y = r.y[n - 1];
    psi = r.phi[n - 1];
  } else {
    // The level is at least x[0] and below x[n - 2], so m stops between 1 and n - 2 and both its
    // neighbours exist. A level equal to a row's x moves on to the next row: -1 gives m = 4.
    int m = 1;
    while (level >= r.x[m]) ++m;
    y = Through(r.x, r.y, m, level);
    psi = Through(r.x, r.phi, m, level);
  }
}

TEST(AmplifierCurveEvaluation, FollowsTheSmallSignalLineTheParabolaAndSaturation) {
  const AmplifierCurve curve = CurveOf(kTube);
  for (double level :
       {-2000.0, -40.0, -4.0001, -4.0, -3.5, -3.0, -2.5, -2.0, -1.7, -1.0, -0.4, -1e-9, 0.0, 0.5, 1.0, 7.0, 1e300}) {
    SCOPED_TRACE(level);
    double y, psi, wantY, wantPsi;
    bool saturated;
    Expected(kTube, level, wantY, wantPsi, saturated);
    EXPECT_EQ(EvaluateAmplifierCurve(curve, level, y, psi), saturated);
    // The tolerance grows with the output: at level -2000 it is -1994, where 1e-12 is only about
    // four steps of a double.
    EXPECT_NEAR(y, wantY, 1e-12 * std::max(1.0, std::fabs(wantY)));
    EXPECT_NEAR(psi, wantPsi, 1e-12);
  }
}

TEST(AmplifierCurveEvaluation, RowsNearlyOnALineStayOnTheLine) {
  // d2 = 2 (-1.05) + 2.08 + 0.02 is a rounding residue: the parabola is the straight line.
  const Rows rows = {{0, 1, 2, 3}, {-2.08, -1.05, -0.02, 0.5}, {0, 0, 0, 0}};
  double y, psi;
  // 0.1 lies between rows 0 and 1, so rows 0 to 2 make the parabola; row 3, which is off the line,
  // takes no part.
  EvaluateAmplifierCurve(CurveOf(rows), 0.1, y, psi);
  EXPECT_NEAR(y, -2.08 + 0.1 * 1.03, 1e-12);
  EXPECT_NEAR(y, -1.977, 1e-12);
}

class AmplifierCurveTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(64, "T");
  }
  AmplifierOutcome Apply(const Rows& rows, double att) {
    Locate(5, 1);
    return ApplyAmplifierCurve(CurveOf(rows), att);
  }
  // What the curve makes of input sample s behind att dB.
  static Complex Amplified(const Rows& rows, Complex s, double att) {
    // A zero sample counts as power 1e-200, that is -2000 dB, since the logarithm of 0 is not
    // finite.
    double p = std::norm(s) == 0 ? 1e-200 : std::norm(s);
    double y, psi;
    bool saturated;
    Expected(rows, 10 * std::log10(p) - att, y, psi, saturated);
    // y is a level in dB, hence the division by 20 for an amplitude; the curve's phase is added to
    // the sample's own.
    return std::polar(std::pow(10.0, y / 20), std::arg(s) + psi * kDegree);
  }
  static Complex Sample(int i) { return {S.A(i), S.B(i)}; }
};

TEST_F(AmplifierCurveTest, FarBelowSaturationTheInputIsScaledByTheSmallSignalGainAndTurnedByTheFirstPhase) {
  std::vector<Complex> in;
  // Amplitudes run from 0.05 to about 0.94, below 0 dB, so behind 30 dB every level is under the
  // table's first row at -4.
  for (int i = 0; i < S.N; ++i) in.push_back(std::polar(0.05 + 0.9 * i / S.N, 0.37 * i));
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = in[i].real();
    S.B(i) = in[i].imag();
  }
  FFT(S.A, S.B);  // the operation works on time samples, whatever the domain it is given
  AmplifierOutcome out = Apply(kTube, 30);
  EXPECT_EQ(S.Domain, "T");
  EXPECT_EQ(out.trespasses, 0);
  // 2 - -4 is the small-signal gain of 6 dB; less 30 dB it makes -24 dB, an amplitude factor of
  // about 0.063.
  const Complex gain = std::polar(std::pow(10.0, (2 - -4 - 30) / 20.0), 5 * kDegree);
  for (int i = 0; i < S.N; ++i) EXPECT_LT(std::abs(Sample(i) - in[i] * gain), 1e-12) << i;
  EXPECT_EQ(ScreenRow(6).substr(0, 26), "Calculated output backoff ");
}

// The arithmetic alone shows nothing and gives the frame and figures the shown operation gives.
TEST_F(AmplifierCurveTest, TheArithmeticShowsNothingAndMatchesTheShownOperation) {
  std::vector<Complex> in;
  for (int i = 0; i < S.N; ++i) in.push_back(std::polar(0.5 + 0.3 * (i % 4), 0.1 * i));
  // Both runs overwrite S.A and S.B, so the same input is loaded before each.
  const auto load = [&] {
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = in[i].real();
      S.B(i) = in[i].imag();
    }
  };
  load();
  const std::string before = ScreenRow(5) + ScreenRow(6) + ScreenRow(7);
  std::vector<long> counts;
  const AmplifierOutcome quiet = AmplifyFrame(CurveOf(kTube), 0, [&](long n) { counts.push_back(n); });
  EXPECT_EQ(ScreenRow(5) + ScreenRow(6) + ScreenRow(7), before);
  // Amplitudes 1.1 and 1.4 lie above 0 dB, 0.5 and 0.8 below, so 32 of the 64 samples trespass.
  // The callback is called as many times, the last time with 32.
  EXPECT_EQ(counts.size(), static_cast<size_t>(S.N / 2));
  EXPECT_EQ(counts.back(), S.N / 2);
  std::vector<Complex> out;
  for (int i = 0; i < S.N; ++i) out.push_back(Sample(i));
  load();
  const AmplifierOutcome shown = Apply(kTube, 0);
  EXPECT_EQ(quiet.trespasses, shown.trespasses);
  EXPECT_EQ(quiet.outputBackoff, shown.outputBackoff);
  EXPECT_EQ(quiet.monocarrierBackoff, shown.monocarrierBackoff);
  for (int i = 0; i < S.N; ++i) EXPECT_EQ(Sample(i), out[i]) << i;
}

TEST_F(AmplifierCurveTest, PeaksBeyondTheTableSaturateAndAreCountedOnTheScreen) {
  std::vector<Complex> in;
  for (int i = 0; i < S.N; ++i) in.push_back(std::polar(0.5 + 0.3 * (i % 4), 0.1 * i));  // two in four >= 0 dB
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = in[i].real();
    S.B(i) = in[i].imag();
  }
  AmplifierOutcome out = Apply(kTube, 0);
  EXPECT_EQ(out.trespasses, S.N / 2);
  double power = 0;
  for (int i = 0; i < S.N; ++i) {
    Complex want = Amplified(kTube, in[i], 0);
    EXPECT_LT(std::abs(Sample(i) - want), 1e-12) << i;
    if (i % 4 >= 2) {
      EXPECT_NEAR(std::norm(Sample(i)), std::pow(10.0, 0.53), 1e-12) << i;
    }
    power += std::norm(want);
  }
  // The backoff is the mean output power in dB with its sign turned. The output here is above 0
  // dB, so it comes to about -4.1.
  const double backoff = -10 * std::log10(power / S.N);
  EXPECT_NEAR(out.outputBackoff, backoff, 1e-12);
  EXPECT_EQ(ScreenRow(6), " 32           signal peak(s) tresspass(s) TWT curve");
  EXPECT_EQ(ScreenRow(7), "Calculated output backoff " + Using("####.##", backoff) + " dB");
  EXPECT_EQ(CsrLin(), 8);
}

TEST_F(AmplifierCurveTest, TheMonocarrierBackoffIsTheOutputOfACarrierOfZeroDecibel) {
  for (double att : {0.0, 1.0, 2.5, 3.0, 30.0}) {
    SCOPED_TRACE(att);
    Cls();
    // Whole numbers keep the power at exactly 1: with no attenuation the level has to reach the
    // saturation limit of 0 dB, which rounded sines could miss.
    const double quarter[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};  // a carrier of power exactly 1
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = quarter[i % 4][0];
      S.B(i) = quarter[i % 4][1];
    }
    double y, psi;
    bool saturated;
    // No attenuation saturates and gives a backoff of -5.3; 1 dB gives level -1, output 4.8 and
    // backoff -4.8; 30 dB gives output -24 and backoff 24.
    Expected(kTube, -att, y, psi, saturated);
    AmplifierOutcome out = Apply(kTube, att);
    EXPECT_NEAR(out.monocarrierBackoff, -y, 1e-12);
    EXPECT_NEAR(out.outputBackoff, -y, 1e-12);  // a constant envelope of 0 dB is that carrier
    EXPECT_EQ(out.trespasses, saturated ? S.N : 0);
    EXPECT_EQ(ScreenRow(5), "Monocarrier output backoff, if Pe = 0 dB :" + Using("####.##", -y) + " dB");
    EXPECT_EQ(S.Result(1), Str(out.monocarrierBackoff));
    EXPECT_EQ(S.Result(2), Str(out.outputBackoff));
  }
}

TEST_F(AmplifierCurveTest, ZeroSamplesStayAtZeroAndTheBackoffStaysANumber) {
  struct Case {
    double att;
    double backoff;  // of an all-zero frame
  };
  // 1E-200 in, -2000 dB on the small-signal line (gain y(0) - x(0) = 6 dB); the output of the
  // second case underflows to 0 and counts as 1E-200.
  const Case cases[] = {{0, 2000 - 6.0}, {1e4, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.att);
    S.A.Fill(0);
    S.B.Fill(0);
    // With one ordinary sample in the frame, the zero ones must still come out near zero: without
    // attenuation their amplitude is 10^(-1994/20), about 2e-100.
    S.A(3) = 0.5;
    AmplifierOutcome out = Apply(kTube, c.att);
    for (int i = 0; i < S.N; ++i)
      if (i != 3) {
        EXPECT_LT(std::abs(Sample(i)), 1e-90) << i;
      }
    S.A.Fill(0);
    S.B.Fill(0);
    out = Apply(kTube, c.att);
    EXPECT_NEAR(out.outputBackoff, c.backoff, 1e-9);
  }
}

using AmplifierCurveFileTest = ModuleTest;

TEST_F(AmplifierCurveFileTest, ATableIsReadWithItsTitleLineEndedOrRefused) {
  struct Case {
    const char* body;
    bool read;
    const char* message;
  };
  const Case cases[] = {
      {"3\r\n-1,0,0\r\n0,1,2\r\n1,1.5,4\r\n", true, ""},
      {"2\r\n-1,0,0\r\n0,1,2\r\n", false, "holds 2 row(s):@an amplifier curve needs at least three"},
      {"0\r\n", false, "holds 0 row(s)"},
      {"3\r\n-1,0,0\r\n0,1,2\r\n1,1001,4\r\n", false, "row 3:@output level above +1000 dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Cls();
    front.screens.clear();
    front.Feed("x");
    dir.Write("STOCK/TUBE.TWT", TableText("A tube", c.body));
    AmplifierCurve curve;
    Locate(5, 1);
    EXPECT_EQ(ReadAmplifierCurve("TUBE", curve), c.read);
    EXPECT_EQ(ScreenRow(5), "A tube");
    if (c.read) {
      EXPECT_EQ(CsrLin(), 6);
      EXPECT_EQ(Pos(), 1);
      ASSERT_EQ(curve.rows, 3);
      EXPECT_EQ(curve.x(2), 1);
      EXPECT_EQ(curve.y(2), 1.5);
      EXPECT_EQ(curve.phi(2), 4);
    } else {
      // A refused table leaves no rows, even when only its last row is out of range.
      EXPECT_EQ(curve.rows, 0);
      std::string message = c.message;
      // An @ in the expected text marks a line break; only the part before the first break is
      // looked for.
      for (char& ch : message)
        if (ch == '@') ch = '\n';
      EXPECT_NE(front.Seen().find(message.substr(0, message.find('\n'))), std::string::npos) << front.Seen();
    }
  }
}

TEST_F(AmplifierCurveFileTest, ThePauseLastsOneSecondUnlessAKeyComes) {
  AmplifierPause();
  // The waits are summed, so the pause may be made of several short ones.
  EXPECT_NEAR(std::accumulate(front.pauses.begin(), front.pauses.end(), 0.0), 1.0, 1e-12);
  front.pauses.clear();
  front.Feed("{POLL}x");
  AmplifierPause();
  // With a key at hand no wait is recorded, and the key is used up.
  EXPECT_TRUE(front.pauses.empty());
  EXPECT_EQ(front.KeysLeft(), 0u);
}

}  // namespace
