// The equalizer's filter without its screen: outputs, decisions, adaptation, convergence.
#include "modules/digital/equalizer_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "modules/digital/equalizer_convergence.h"
#include "modules/digital/equalizer_settings.h"
#include "modules/digital/equalizer_start.h"
#include "modules/digital/error_rate.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/module_params.h"

namespace {

using Cx = std::complex<double>;
constexpr double kPi = 3.14159265358979;

// Taken per component, and 0 stays 0: Sign({-3, 0}) is {-1, 0}, so a zero part gives no increment.
Cx Sign(Cx v) { return {double((v.real() > 0) - (v.real() < 0)), double((v.imag() > 0) - (v.imag() < 0))}; }
double Limit(double v) { return std::abs(v) > 1 ? v / std::abs(v) : v; }
// The % operator keeps the sign of its left operand, so n is added before the second one: Mod(-4,
// 32) is 28.
int Mod(long v, int n) { return static_cast<int>(((v % n) + n) % n); }

// A watcher that keeps the RMS error of every frame and can stop the convergence.
struct FrameLog : ConvergenceWatcher {
  std::vector<double> rms;
  std::vector<long> counts;
  bool secondFrame = false;
  long stopAt = -1;  // StopAsked() answers true at that call (counting from 0)
  long asked = 0;
  void SecondFrame() override { secondFrame = true; }
  // The count is compared before it is incremented, so afterwards asked is also the number of
  // polls made. The default -1 never matches.
  bool StopAsked() override { return asked++ == stopAt; }
  void FrameDone(long count, double r) override {
    counts.push_back(count);
    rms.push_back(r);
  }
};

class EqualizerFilterTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
  }
  // A frame of n samples, ns symbols, every sample given by `sample`; modulation descriptors of
  // a 4PSK (the symbols are 1 everywhere unless set).
  void Frame(int n, int ns, const std::function<Cx(int)>& sample) {
    S.N = n;
    S.SymbolCount = ns;
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
    S.Symbols.Redim(0, ns - 1);
    S.Symbols.Fill(1);
    S.ModType = "PM";
    S.ModVariant = "NO";
    S.ModStates = 4;
    S.Domain = "T";
    for (int k = 0; k < n; ++k) {
      // The function is called twice for one index, so it must give the same value both times.
      S.A(k) = sample(k).real();
      S.B(k) = sample(k).imag();
    }
  }
  Cx Out(int k) const { return {S.A(k), S.B(k)}; }
  static Constellation Read() {
    Constellation c;
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this method must
    // return one. The modulation is read from S, so S has to be set first.
    EXPECT_TRUE(ReadConstellation(c));
    return c;
  }
};

TEST_F(EqualizerFilterTest, NoiselessFourPskWithRealErrorNeedsNoCorrection) {
  ModulateAtUnitPeak({{1, "PM"}, {6, "64"}});
  EqualizerSettings p;
  p.estimatedError = false;
  Constellation c = Read();
  // Both start values are wrong on purpose, so the expected 1 and 0 must come from the call.
  double g = 0, theta = 1;
  ASSERT_TRUE(StartingGainPhase(false, c, g, theta));
  EXPECT_NEAR(g, 1, 1e-12);
  EXPECT_NEAR(theta, 0, 1e-12);

  EqualizerFilter eq(p, c);
  eq.ResetTaps(g);
  // TakeInput keeps a copy of the frame as the filter's input, since the outputs then overwrite
  // S.A and S.B. It has to come after the frame is ready and before the first output.
  eq.TakeInput();
  std::vector<double> before(S.A.Data(), S.A.Data() + S.N);
  // Checks the taps at the Output calls made during the convergence, so a tap that moved and came
  // back would still be noticed.
  struct TapsWatch : FrameLog {
    const EqualizerFilter* eq = nullptr;
    bool moved = false;
    void Output(int) override {
      for (int j = -eq->Up(); j <= eq->Down(); ++j)
        moved = moved || eq->TapRe(j) != (j == 0 ? 1 : 0) || eq->TapIm(j) != 0;
    }
  } watch;
  watch.eq = &eq;
  double rms = Converge(eq, ConvergenceLength(p, S.SymbolCount), nullptr, watch);
  EXPECT_EQ(rms, 0);
  ASSERT_EQ(watch.rms.size(), 10u);
  for (double r : watch.rms) EXPECT_EQ(r, 0);
  EXPECT_FALSE(watch.moved) << "C(0) = 1 and the other taps 0 throughout";
  for (int k = 0; k < S.N; ++k) EXPECT_NEAR(S.A(k), before[static_cast<size_t>(k)], 1e-15);
}

TEST_F(EqualizerFilterTest, OutputsAreTheTapSumsOnTrueModuloIndices) {
  struct Case {
    const char* what;
    int n, ns, nUp, nDown;
    bool recursive;
  };
  // The tap spacing is n / ns samples. With 16 samples, tap 7 at k = 0 reads index -112, more than
  // one whole frame back, which modulo 64 is 16; adding N once would leave it negative.
  const Case cases[] = {
      {"upstream and downstream on inputs", 64, 8, 2, 3, false},
      {"recursive downstream part", 64, 8, 2, 3, true},
      {"13 taps of 16 samples reach past N = 64", 64, 4, 6, 7, false},
      {"13 recursive taps past N", 64, 4, 6, 7, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Frame(t.n, t.ns, [](int k) { return Cx(std::sin(0.7 * k), std::cos(1.3 * k)) * 0.3; });
    EqualizerSettings p;
    p.nUp = t.nUp;
    p.nDown = t.nDown;
    p.recursive = t.recursive;
    EqualizerFilter eq(p, Read());
    const Cx c0(0.9, -0.2);
    std::vector<Cx> taps;
    for (int j = -t.nUp; j <= t.nDown; ++j) {
      // The taps differ from one another, so a swapped or shifted one changes the sum.
      Cx c = j == 0 ? c0 : Cx(0.05 * j, 0.02 * (j % 3));
      eq.SetTap(j, c.real(), c.imag());
      taps.push_back(c);
    }
    eq.TakeInput();
    std::vector<Cx> x(static_cast<size_t>(t.n)), y(static_cast<size_t>(t.n));
    // y starts as the input because the recursive part wraps round the frame: at k = 0, tap 1 with
    // 8 samples per symbol reads y(56), which has no output yet and still holds x(56).
    for (int k = 0; k < t.n; ++k) y[static_cast<size_t>(k)] = x[static_cast<size_t>(k)] = Out(k);
    eq.FilterFrame(eq.InputRe().data(), eq.InputIm().data(), S.A.Data(), S.B.Data());
    const int nech = t.n / t.ns;
    for (int k = 0; k < t.n; ++k) {
      Cx out = c0 * x[static_cast<size_t>(k)];
      for (int j = -t.nUp; j <= t.nDown; ++j) {
        if (j == 0) continue;
        int m = Mod(static_cast<long>(k) - static_cast<long>(j) * nech, t.n);
        // Inputs are weighted by c0 as well as by their own tap; the recursive downstream part
        // takes outputs, which already carry that weight.
        Cx u = (j < 0 || !t.recursive) ? c0 * x[static_cast<size_t>(m)] : y[static_cast<size_t>(m)];
        out += taps[static_cast<size_t>(j + t.nUp)] * u;
      }
      // Stored only after the sum is complete: with 16 samples per symbol, recursive tap 4 goes
      // back 64 samples, to k itself, and must find the input there.
      y[static_cast<size_t>(k)] = out;
      EXPECT_NEAR(std::abs(Out(k) - out), 0, 1e-12) << k;
    }
  }
}

TEST_F(EqualizerFilterTest, ATapThatWouldPushTheOutputTo100OrMoreIsSkipped) {
  // There are eight samples per symbol, so samples 0 and 8 are one tap apart.
  Frame(32, 4, [](int k) { return k == 0 ? Cx(1, 0) : k == 8 ? Cx(9, 0) : Cx(0, 0); });
  EqualizerSettings p;
  p.nUp = 1;
  p.nDown = 1;
  p.recursive = false;
  EqualizerFilter eq(p, Read());
  eq.SetTap(0, 1, 0);
  eq.SetTap(-1, 1, 0);  // y(0) = x(0) + x(8) = 10: |y|^2 = 100, refused
  eq.SetTap(1, 0.5, 0);
  eq.TakeInput();
  eq.FilterFrame(eq.InputRe().data(), eq.InputIm().data(), S.A.Data(), S.B.Data());
  // Only the refused term is left out. Tap 1 is still tried and adds half of x(24), which is 0.
  EXPECT_EQ(Out(0), Cx(1, 0));
  EXPECT_EQ(Out(8), Cx(9.5, 0));  // 9 + 0.5 x(0): 90.25, kept
}

// One symbol of the convergence checked against the increment -conj(s) e, limited to 1 per
// component, with s the component signs of the regressor and e the (delayed) error.
TEST_F(EqualizerFilterTest, EachAlgorithmMovesEveryTapByItsSignIncrement) {
  struct Case {
    const char* algorithm;
    bool sign, downstream;
  };
  // The first flag replaces the error by its signs. The second takes the signs of outputs rather
  // than of inputs, with the error delayed by nUp symbols.
  const Case cases[] = {{"A1", false, false}, {"N1", true, false}, {"A2", false, true}, {"N2", true, true}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.algorithm);
    // 4PSK at 4 samples per symbol, distorted so that errors and regressors differ per symbol.
    Frame(64, 16, [](int k) {
      if (k % 4 != 0) return Cx(0.1 * std::sin(k), 0.05);
      int i = k / 4;
      return std::polar(1.0, (2 * (i % 4) + 1) * kPi / 4) * Cx(1.1, 0.3 * std::cos(i));
    });
    // Symbols 1, 3, 5 and 7 are the points at odd multiples of 45 degrees from which the samples
    // above were made.
    for (int i = 0; i < 16; ++i) S.Symbols(i) = 2 * (i % 4) + 1;
    EqualizerSettings p;
    p.nUp = 2;
    p.nDown = 1;
    p.recursive = false;
    p.signError = t.sign;
    p.downstreamControl = t.downstream;
    p.estimatedError = false;
    p.mu = 0.05;
    EqualizerFilter eq(p, Read());
    eq.ResetTaps(1);
    eq.TakeInput();
    std::vector<Cx> errors;
    for (long n = 0; n < 6; ++n) {
      std::vector<Cx> before;
      for (int j = -2; j <= 1; ++j) before.push_back(Cx(eq.TapRe(j), eq.TapIm(j)));
      int k = 0;
      double e2 = eq.ConvergeSymbol(n, k);
      ASSERT_EQ(k, 4 * n);
      double rr, ri;
      ReferencePoint(static_cast<int>(n), rr, ri);
      Cx e = Out(k) - Cx(rr, ri);
      EXPECT_NEAR(e2, std::norm(e), 1e-12);
      // Newest first: errors[d] is the error of d symbols ago.
      errors.insert(errors.begin(), e);
      // The delay equals nUp. Tap -2 would otherwise need the output two symbols ahead, which is
      // not computed yet; with d = 2 it uses the current one. For n = 0 and 1 there is no error
      // that old, so eps is 0 and the taps stay.
      const int d = t.downstream ? 2 : 0;
      Cx eps = d < static_cast<int>(errors.size()) ? errors[static_cast<size_t>(d)] : Cx(0, 0);
      if (t.sign) eps = Sign(eps);
      for (int j = -2; j <= 1; ++j) {
        int m = Mod(k - (j + d) * 4L, 64);
        // The taps after the central one see it already moved.
        Cx c0 = j > 0 ? Cx(eq.TapRe(0), eq.TapIm(0)) : before[2];
        Cx xm(eq.InputRe()[static_cast<size_t>(m)], eq.InputIm()[static_cast<size_t>(m)]);
        Cx s = t.downstream ? Sign(Out(m)) : Sign(c0 * xm);
        Cx inc = -std::conj(s) * eps;
        // The limit applies before mu, so one symbol moves a tap by at most 0.05 per component.
        Cx expected = before[static_cast<size_t>(j + 2)] + p.mu * Cx(Limit(inc.real()), Limit(inc.imag()));
        EXPECT_NEAR(std::abs(Cx(eq.TapRe(j), eq.TapIm(j)) - expected), 0, 1e-12) << "n " << n << " j " << j;
      }
    }
  }
}

TEST_F(EqualizerFilterTest, AmplitudeAndBinaryPhaseUseOnlyTheirOwnRegressorAxis) {
  struct Case {
    const char* what;
    std::string type;
    int levels;
  };
  for (const Case& t :
       {Case{"AM: in-phase regressor only", "AM", 2}, Case{"BPSK: quadrature regressor only", "PM", 2}}) {
    SCOPED_TRACE(t.what);
    Frame(32, 8, [](int k) { return Cx(0.8 + 0.01 * k, -0.6 + 0.02 * k); });
    S.ModType = t.type;
    S.ModLevels = t.type == "AM" ? t.levels : 0;
    S.ModStates = 2;
    for (int i = 0; i < 8; ++i) S.Symbols(i) = 1;
    EqualizerSettings p;
    p.nUp = 0;
    p.nDown = 1;
    p.recursive = false;
    p.estimatedError = false;
    p.mu = 0.1;
    EqualizerFilter eq(p, Read());
    eq.ResetTaps(1);
    eq.TakeInput();
    int k = 0;
    eq.ConvergeSymbol(0, k);
    Cx y = Out(0);
    Cx e = t.type == "AM" ? y - Cx(1, 0) : Cx(y.real(), y.imag() - 1);  // BPSK: e_I is Re y
    for (int j = 0; j <= 1; ++j) {
      int m = Mod(-4L * j, 32);
      Cx s = Sign(Cx(eq.InputRe()[static_cast<size_t>(m)], eq.InputIm()[static_cast<size_t>(m)]));
      // BPSK at j = 0: y = 0.8 - 0.6i gives e = 0.8 - 1.6i, and s.imag() is -1, so inc = -1.6 -
      // 0.8i. It is limited to -1 - 0.8i, and with mu = 0.1 the tap goes from 1 to 0.9 - 0.08i.
      Cx inc = t.type == "AM" ? Cx(-s.real() * e.real(), -s.real() * e.imag())
                              : Cx(-s.imag() * e.imag(), s.imag() * e.real());
      Cx expected = (j == 0 ? Cx(1, 0) : Cx(0, 0)) + p.mu * Cx(Limit(inc.real()), Limit(inc.imag()));
      EXPECT_NEAR(std::abs(Cx(eq.TapRe(j), eq.TapIm(j)) - expected), 0, 1e-12) << j;
    }
  }
}

TEST_F(EqualizerFilterTest, EstimatedDecisionsTakeTheNearestState) {
  // Scales levels 1 and 3 so that the corner (3, 3) has modulus 1.
  const double q = 3 * std::sqrt(2.0);  // 16QAM normalisation
  struct Case {
    const char* what;
    std::string type, variant;
    int levelsOrStates, symbol;
    Cx y, decided;
  };
  // The 4_8PSK pair decides the same 1.4 rad, about 80 degrees, on two grids: the even symbol
  // picks 90 among multiples of 90, the odd one picks 45 among 45, 135 and so on. In 16QAM each
  // axis is decided alone with the limit at 2 / q = 0.47, so 0.2 goes to 1 / q and -0.6 to -3 / q.
  const Case cases[] = {
      {"4PSK first quadrant", "PM", "NO", 4, 0, std::polar(0.7, 0.3), std::polar(1.0, kPi / 4)},
      {"4PSK third quadrant", "PM", "NO", 4, 0, std::polar(1.2, -2.0), std::polar(1.0, -3 * kPi / 4)},
      {"8PSK", "PM", "NO", 8, 1, std::polar(1.0, 1.1), std::polar(1.0, 3 * kPi / 8)},
      {"4_8PSK even symbol on an axis", "PM", "K_2K", 4, 0, std::polar(0.9, 1.4), std::polar(1.0, kPi / 2)},
      {"4_8PSK odd symbol between axes", "PM", "K_2K", 4, 1, std::polar(0.9, 1.4), std::polar(1.0, kPi / 4)},
      {"16QAM inner and outer", "QAM", "NO", 4, 0, Cx(0.2, -0.6), Cx(1 / q, -3 / q)},
      {"16QAM beyond the corner", "QAM", "NO", 4, 0, Cx(-2.0, 5.0), Cx(-3 / q, 3 / q)},
      {"4AM: no quadrature decision", "AM", "", 4, 0, Cx(0.4, 0.5), Cx(1.0 / 3, 0)},
      {"4AM outer", "AM", "", 4, 0, Cx(-0.8, 0), Cx(-1, 0)},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Frame(32, 8, [](int) { return Cx(0, 0); });
    S.ModType = t.type;
    S.ModVariant = t.variant;
    S.ModLevels = t.type == "PM" ? 0 : t.levelsOrStates;
    S.ModStates = t.type == "PM" ? t.levelsOrStates : t.type == "AM" ? 2 : 4;
    EqualizerSettings p;
    EqualizerFilter eq(p, Read());
    double dr, di;
    eq.Decide(t.symbol, t.y.real(), t.y.imag(), dr, di);
    EXPECT_NEAR(dr, t.decided.real(), 1e-12);
    EXPECT_NEAR(di, t.decided.imag(), 1e-12);
  }
}

TEST_F(EqualizerFilterTest, PeripheryAdaptsOnlyOnOuterLevels) {
  const double q = 3 * std::sqrt(2.0);
  struct Case {
    const char* what;
    std::string type;
    bool all;
    double dr, di;
    bool adapts;
  };
  // One outer coordinate is enough for QAM; for 4AM only the in-phase level counts, with 1 as the
  // outer one.
  const Case cases[] = {
      {"16QAM inner point", "QAM", false, 1 / q, -1 / q, false},
      {"16QAM outer in-phase level", "QAM", false, -3 / q, 1 / q, true},
      {"16QAM outer quadrature level", "QAM", false, 1 / q, 3 / q, true},
      {"16QAM corner", "QAM", false, 3 / q, -3 / q, true},
      {"16QAM inner point, all symbols", "QAM", true, 1 / q, 1 / q, true},
      {"4AM inner level", "AM", false, 1.0 / 3, 0, false},
      {"4AM outer level", "AM", false, -1, 0, true},
      {"PSK always", "PM", false, 0.7, 0.7, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Frame(32, 8, [](int) { return Cx(0, 0); });
    S.ModType = t.type;
    S.ModLevels = t.type == "PM" ? 0 : 4;
    S.ModStates = t.type == "PM" ? 4 : t.type == "AM" ? 2 : 4;
    EqualizerSettings p;
    p.allSymbols = t.all;
    EqualizerFilter eq(p, Read());
    EXPECT_EQ(eq.Adapts(t.dr, t.di), t.adapts);
  }
  // Through a convergence: an inner 16QAM symbol with an error leaves the taps alone.
  ModulateAtUnitPeak({{6, "16"}});
  EqualizerSettings p;
  p.allSymbols = false;
  p.estimatedError = false;
  EqualizerFilter eq(p, Read());
  eq.ResetTaps(0.9);  // every output is off its point
  eq.TakeInput();
  for (long n = 0; n < S.SymbolCount; ++n) {
    double before = eq.TapRe(0);
    int k;
    eq.ConvergeSymbol(n, k);
    double rr, ri;
    ReferencePoint(static_cast<int>(n), rr, ri);
    // The squares of the normalised levels are 1/18 and 1/2, so 0.49 separates the inner from the
    // outer level.
    bool outer = rr * rr > 0.49 || ri * ri > 0.49;
    EXPECT_EQ(eq.TapRe(0) != before, outer) << n;
  }
}

TEST_F(EqualizerFilterTest, ConvergenceReportsEveryFrameAndStopsWhenAsked) {
  ModulateAtUnitPeak({{1, "PM"}, {6, "32"}});
  for (int k = 0; k < S.N; ++k) S.A(k) *= 0.8;  // a gain the taps must make up
  EqualizerSettings p;
  p.estimatedError = false;
  EqualizerFilter eq(p, Read());
  eq.ResetTaps(1);
  eq.TakeInput();
  FrameLog log;
  double rms = Converge(eq, 5L * S.SymbolCount, nullptr, log);
  ASSERT_EQ(log.rms.size(), 5u);
  EXPECT_EQ(log.counts, (std::vector<long>{32, 64, 96, 128, 160}));
  EXPECT_EQ(rms, log.rms.back());
  EXPECT_TRUE(log.secondFrame);
  EXPECT_LT(log.rms.back(), log.rms.front());
  EXPECT_EQ(log.asked, 4L * S.SymbolCount) << "polled from the second frame on";

  struct Stop {
    const char* what;
    long stopAt;
    size_t frames;
  };
  // Polls 0 to 31 belong to the second frame and 32 to 63 to the third, so a stop at 40 leaves two
  // finished frames and a stop at 0 leaves one.
  for (const Stop& t : {Stop{"at once in the second frame", 0, 1}, Stop{"inside the third frame", 40, 2}}) {
    SCOPED_TRACE(t.what);
    // The last convergence left its outputs in S.A and S.B, so a new frame is modulated.
    ModulateAtUnitPeak({{1, "PM"}, {6, "32"}});
    EqualizerFilter again(p, Read());
    again.ResetTaps(1);
    again.TakeInput();
    FrameLog stop;
    stop.stopAt = t.stopAt;
    Converge(again, 10L * S.SymbolCount, nullptr, stop);
    EXPECT_EQ(stop.rms.size(), t.frames);
  }

  // With a threshold the first frame below it ends the convergence.
  ModulateAtUnitPeak({{1, "PM"}, {6, "32"}});
  EqualizerFilter signature(p, Read());
  signature.ResetTaps(1);
  signature.TakeInput();
  FrameLog early;
  // Passed by address, where the other calls give nullptr for no threshold. The frame is
  // undistorted and C(0) is 1, so the first RMS error is already below 5.
  const double threshold = 5;
  Converge(signature, 10L * S.SymbolCount, &threshold, early);
  EXPECT_EQ(early.rms.size(), 1u);
}

TEST_F(EqualizerFilterTest, SavedTapsComeBack) {
  Frame(32, 8, [](int) { return Cx(0, 0); });
  EqualizerSettings p;
  EqualizerFilter eq(p, Read());
  eq.ResetTaps(0.5);
  eq.SetTap(2, 0.25, -0.125);
  eq.RestoreTaps();  // the copies were taken at the reset
  EXPECT_EQ(eq.TapRe(2), 0);
  EXPECT_EQ(eq.TapRe(0), 0.5);
  eq.SetTap(-1, 0.3, 0.1);
  eq.SaveTaps();
  // Clearing the tap shows that RestoreTaps brings back the copy made by SaveTaps, which replaced
  // the one from the reset.
  eq.SetTap(-1, 0, 0);
  eq.RestoreTaps();
  EXPECT_EQ(eq.TapRe(-1), 0.3);
  EXPECT_EQ(eq.TapIm(-1), 0.1);
  // Tap 4 lies past the downstream end of the default settings, and setting it throws.
  EXPECT_THROW(eq.SetTap(4, 0, 0), BasicError);
}

}  // namespace
