#include "dsp/fft.h"
#include "dsp/literal_fft.h"
#include "frame/frame_fft.h"

#include <gtest/gtest.h>

#include "platform/frontend.h"
#include "support/fresh_state.h"

#include <cmath>
#include <complex>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

using Complex = std::complex<double>;

// A deterministic pseudo-random test signal.
std::vector<double> TestSignal(int n, unsigned seed) {
  std::vector<double> v(static_cast<size_t>(n));
  unsigned state = seed;
  for (double& e : v) {
    // Unsigned arithmetic wraps around, which serves as the modulus of the generator and gives the
    // same signal for the same seed.
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 of 32 bits leaves 24, and 2^24 is 16777216, so values lie from -0.5 up to
    // but not including 0.5; a shifted state of 8388608 gives 0.
    e = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
  }
  return v;
}

Array<double> ToArray(const std::vector<double>& v) {
  // Array bounds include both ends, so 32 samples need 0 to 31.
  Array<double> a(0, static_cast<int>(v.size()) - 1);
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i)) = v[i];
  return a;
}

// Comparing the bytes tells -0 from +0, which == would take as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The copies of the stages a test runs: the widest the processor has, then each narrower one.
struct Width {
  const char* name;
  FftWidth widest;
};
constexpr Width kWidths[] = {
    {"AVX-512 at most", FftWidth::kAvx512}, {"AVX2 at most", FftWidth::kAvx2}, {"SSE2", FftWidth::kSse2}};

// Allows the copies of the stages up to w while it lives, all of them again afterwards.
class WidthLimit {
 public:
  explicit WidthLimit(const Width& w) { FftLimitWidth(w.widest); }
  ~WidthLimit() { FftLimitWidth(FftWidth::kAvx512); }
};

// The 9 cells of the domain indicator, row 2 columns 71..79.
std::string IndicatorCells() {
  std::string s;
  for (int c = 71; c <= 79; ++c) s += static_cast<char>(platform::Text().At(2, c).ch);
  return s;
}

// Counts the polls the transform makes and keeps the indicator text seen at the first one.
// Arm() queues harmless typed-ahead keys, so that every poll reaches the front end.
class PollWatch : public platform::ScriptedFrontend {
 public:
  using platform::ScriptedFrontend::ScriptedFrontend;
  bool Poll(platform::KeyEvent& key) override {
    bool got = platform::ScriptedFrontend::Poll(key);
    // The count rises only when a key was delivered, because && skips the increment otherwise. The
    // label is therefore read at the first delivered key.
    if (got && polls++ == 0) labelDuringTransform = IndicatorCells();
    return got;
  }
  void Arm(int keys) {
    polls = 0;
    labelDuringTransform.clear();
    std::string script;
    for (int k = 0; k < keys; ++k) script += "{POLL}x";
    Feed(script);
  }
  long polls = 0;
  std::string labelDuringTransform;
};

class FftTest : public FreshState<PollWatch> {
 protected:
  // Sets up a frame of n samples with dT = 1 ns.
  void Frame(int n) {
    S.N = n;
    S.dT = 1e-9;
    // With N dT dF = 1, the scales of a forward and a backward transform cancel the factor N. For
    // 32 samples dF is 31.25 MHz.
    S.dF = 1 / (n * S.dT);
    // Tests rely on Redim leaving zeros: the impulse case sets S.A(0) and nothing else.
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
  }
  // The frame of n samples holding x + jy in `domain`.
  void Load(const std::vector<double>& x, const std::vector<double>& y, const char* domain) {
    Frame(static_cast<int>(x.size()));
    S.A = ToArray(x);
    S.B = ToArray(y);
    S.Domain = domain;
  }
};

// 64, 256, 1024 and 4096 are powers of four and the others are not, so both recipes come into
// play.
constexpr int kSizes[] = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};

// Every copy of the stages: eight butterflies side by side (where the processor has AVX-512), four
// (where it has AVX2) and two.
TEST_F(FftTest, BitIdenticalToTheLiteralRecipeInBothDirections) {
  for (const Width& width : kWidths)
    for (int n : kSizes) {
      for (const char* domain : {"T", "F"}) {
        SCOPED_TRACE(::testing::Message() << "N = " << n << ", from " << domain << ", " << width.name);
        WidthLimit limit(width);
        std::vector<double> x = TestSignal(n, 1), y = TestSignal(n, 2);
        Load(x, y, domain);
        FFT(S.A, S.B);
        double sigma = std::string(domain) == "T" ? -1 : 1;
        double scale = sigma < 0 ? S.dT : S.dF;
        if (IsPowerOfFour(n)) {
          LiteralRadix4(x, y, n, sigma);
        } else {
          LiteralRadix2(x, y, n, sigma);
        }
        int differing = 0;
        for (int k = 0; k < n; ++k)
          if (!SameBits(S.A(k), x[k] * scale) || !SameBits(S.B(k), y[k] * scale)) ++differing;
        EXPECT_EQ(differing, 0);
      }
    }
}

// The kernel for every length from 2 on, both variants where they apply, both directions and
// every vector width, scaled by a factor that rounds: the short lengths take other paths.
TEST_F(FftTest, KernelBitIdenticalToTheLiteralRecipeForEveryLength) {
  const double scale = 0.3;
  for (const Width& width : kWidths)
    for (int n = 2; n <= 8192; n *= 2)
      for (bool radix4 : {false, true})
        for (double sigma : {-1.0, 1.0}) {
          if (radix4 && !IsPowerOfFour(n)) continue;
          SCOPED_TRACE(::testing::Message() << "N = " << n << (radix4 ? ", radix 4" : ", radix 2") << ", sign " << sigma
                                            << ", " << width.name);
          WidthLimit limit(width);
          std::vector<double> x = TestSignal(n, 9), y = TestSignal(n, 10);
          std::vector<double> re = x, im = y;
          FftTransform(re.data(), im.data(), n, static_cast<int>(sigma), radix4, scale, nullptr);
          if (radix4)
            LiteralRadix4(x, y, n, sigma);
          else
            LiteralRadix2(x, y, n, sigma);
          int differing = 0;
          for (int k = 0; k < n; ++k)
            if (!SameBits(re[k], x[k] * scale) || !SameBits(im[k], y[k] * scale)) ++differing;
          EXPECT_EQ(differing, 0);
        }
}

// Signals whose transforms go through the values where x * 1 - y * 0 is not x: signed zeros,
// overflow to infinity, subnormal products, an infinity or a NaN in the input. Element k of
// each is a test value at a stride prime to the length over a quiet pseudo-random background.
std::vector<double> HardSignal(int n, int kind, unsigned seed) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> v = TestSignal(n, seed);
  switch (kind) {
    case 0:  // zeros of both signs only
      for (int k = 0; k < n; ++k) v[k] = (seed * 7 + k * 5) % 3 == 0 ? -0.0 : 0.0;
      break;
    case 1:  // huge values: sums overflow
      for (double& e : v) e *= 1.7e308;
      break;
    case 2:  // subnormal values and zeros of both signs
      for (int k = 0; k < n; ++k) v[k] = k % 3 == 0 ? (k % 2 ? -0.0 : 0.0) : v[k] * 1e-310;
      break;
    case 3:  // one infinity of each sign
      v[n / 3] = inf;
      v[(2 * n) / 3] = -inf;
      break;
    default:  // one NaN
      v[n / 5] = nan;
      break;
  }
  return v;
}

// The same bits, or both NaN. The sign of a NaN made from two NaNs is not the operations': the
// compiler may put the operands of a sum in either order and the processor keeps the first one's
// (the sanitizer build orders some of them otherwise than the normal one, in every copy).
bool SameBitsOrBothNaN(double a, double b) { return (std::isnan(a) && std::isnan(b)) || SameBits(a, b); }

// The AVX-512 stages give the same bits as the plain SSE2 ones on those signals (signed zeros and
// infinities included), for both variants and both signs, at the lengths where each of their
// paths is taken.
TEST_F(FftTest, Avx512StagesGiveThePlainBitsOnHardValues) {
  if (FftWidthInUse() != FftWidth::kAvx512) GTEST_SKIP() << "the processor has no AVX-512 or the AVX-512 stages are not built";
  for (int n : {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192})
    for (bool radix4 : {false, true})
      for (int sign : {-1, 1})
        for (int kind = 0; kind < 5; ++kind) {
          if (radix4 && !IsPowerOfFour(n)) continue;
          SCOPED_TRACE(::testing::Message() << "N = " << n << (radix4 ? ", radix 4" : ", radix 2") << ", sign " << sign
                                            << ", signal " << kind);
          const std::vector<double> x = HardSignal(n, kind, 1), y = HardSignal(n, kind, 2);
          std::vector<double> wideRe = x, wideIm = y, plainRe = x, plainIm = y;
          FftTransform(wideRe.data(), wideIm.data(), n, sign, radix4, 0.3, nullptr);
          {
            WidthLimit limit(kWidths[2]);
            FftTransform(plainRe.data(), plainIm.data(), n, sign, radix4, 0.3, nullptr);
          }
          int differing = 0;
          for (int k = 0; k < n; ++k)
            if (!SameBitsOrBothNaN(wideRe[k], plainRe[k]) || !SameBitsOrBothNaN(wideIm[k], plainIm[k])) ++differing;
          EXPECT_EQ(differing, 0);
        }
}

TEST_F(FftTest, MatchesADirectTransformForEverySize) {
  for (int n : kSizes) {
    SCOPED_TRACE(::testing::Message() << "N = " << n);
    std::vector<double> x = TestSignal(n, 3), y = TestSignal(n, 4);
    Load(x, y, "T");
    FFT(S.A, S.B);
    // Direct sum with the exact 2 pi and the roots of unity computed once.
    std::vector<double> rootRe(static_cast<size_t>(n)), rootIm(static_cast<size_t>(n));
    for (int q = 0; q < n; ++q) {
      rootRe[q] = std::cos(2 * M_PI * q / n);
      // The minus sign makes these the roots of the forward transform, matching the "T" loaded
      // above.
      rootIm[q] = -std::sin(2 * M_PI * q / n);
    }
    double errorPower = 0, power = 0;
    for (int k = 0; k < n; ++k) {
      double sumRe = 0, sumIm = 0;
      // q follows t * k modulo n by adding k at each step; the mask works because n is a power of
      // two. With n = 32 and k = 5, q goes from 30 to 35 & 31 = 3.
      for (int t = 0, q = 0; t < n; ++t, q = (q + k) & (n - 1)) {
        sumRe += x[t] * rootRe[q] - y[t] * rootIm[q];
        sumIm += x[t] * rootIm[q] + y[t] * rootRe[q];
      }
      errorPower += std::norm(Complex(S.A(k), S.B(k)) - Complex(sumRe, sumIm) * S.dT);
      power += std::norm(Complex(sumRe, sumIm) * S.dT);
    }
    // The root of error energy over signal energy is a relative error, so one limit serves every
    // size.
    EXPECT_LT(std::sqrt(errorPower / power), 1e-13);
  }
}

TEST_F(FftTest, KnownTransforms) {
  struct Case {
    const char* name;
    const char* domain;  // on entry
    // Fills the frame and returns the expected result at index k.
    void (*fill)(int n);
    Complex (*expected)(int n, int k);
  };
  // For the constant, N dF is 1E9 at any size, as dT is 1 ns, so bin 0 should hold 7.5E8 - 2.5E8j.
  // The two tones turn in opposite directions and would change places if the sign of the kernel
  // were wrong.
  static const Case kCases[] = {
      {"impulse at 0 gives dT everywhere", "T", [](int n) { S.A(0) = 1; },
       [](int n, int k) { return Complex(S.dT, 0); }},
      {"constant in F gives c N dF at 0", "F",
       [](int n) {
         S.A.Fill(0.75);
         S.B.Fill(-0.25);
       },
       [](int n, int k) { return k == 0 ? Complex(0.75, -0.25) * (n * S.dF) : Complex(0, 0); }},
      {"e^(+j2pi 5n/N) peaks at 5", "T",
       [](int n) {
         for (int t = 0; t < n; ++t) {
           S.A(t) = std::cos(2 * M_PI * 5 * t / n);
           S.B(t) = std::sin(2 * M_PI * 5 * t / n);
         }
       },
       [](int n, int k) { return k == 5 ? Complex(n * S.dT, 0) : Complex(0, 0); }},
      {"e^(-j2pi 5n/N) peaks at N-5", "T",
       [](int n) {
         for (int t = 0; t < n; ++t) {
           S.A(t) = std::cos(2 * M_PI * 5 * t / n);
           S.B(t) = -std::sin(2 * M_PI * 5 * t / n);
         }
       },
       [](int n, int k) { return k == n - 5 ? Complex(n * S.dT, 0) : Complex(0, 0); }},
  };
  for (const Case& c : kCases) {
    for (int n : {32, 64, 2048, 4096}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", N = " << n);
      // The frame comes before the fill, because Redim would wipe the samples, and the expected
      // values read dT and dF from S.
      Frame(n);
      c.fill(n);
      S.Domain = c.domain;
      FFT(S.A, S.B);
      EXPECT_EQ(S.Domain, std::string(c.domain) == "T" ? "F" : "T");
      // Adding n dT keeps the tolerance above zero for the tones, whose expected value at bin 0 is
      // 0.
      double peak = std::abs(c.expected(n, 0)) + n * S.dT;
      double worst = 0;
      for (int k = 0; k < n; ++k) worst = std::max(worst, std::abs(Complex(S.A(k), S.B(k)) - c.expected(n, k)));
      EXPECT_LT(worst, 1e-12 * peak);
    }
  }
}

TEST_F(FftTest, TwoTransformsGiveBackTheInput) {
  for (int n : kSizes) {
    SCOPED_TRACE(::testing::Message() << "N = " << n);
    std::vector<double> x = TestSignal(n, 5), y = TestSignal(n, 6);
    Load(x, y, "T");
    FFT(S.A, S.B);
    // The first call left the domain at "F", so this same call now goes back to time.
    FFT(S.A, S.B);
    EXPECT_EQ(S.Domain, "T");
    double worst = 0;
    for (int k = 0; k < n; ++k) worst = std::max({worst, std::fabs(S.A(k) - x[k]), std::fabs(S.B(k) - y[k])});
    EXPECT_LT(worst, 1e-13);
  }
}

TEST_F(FftTest, RadixTwoAndRadixFourAgree) {
  for (int n : {64, 256, 1024, 4096}) {
    for (int sign : {-1, 1}) {
      SCOPED_TRACE(::testing::Message() << "N = " << n << ", sign " << sign);
      Array<double> r2 = ToArray(TestSignal(n, 7)), i2 = ToArray(TestSignal(n, 8));
      // The copies are taken before either transform runs, as both work in place.
      Array<double> r4 = r2, i4 = i2;
      FftRadix2(r2, i2, n, sign);
      FftRadix4(r4, i4, n, sign);
      double worst = 0, largest = 0;
      for (int k = 0; k < n; ++k) {
        worst = std::max(worst, std::abs(Complex(r2(k), i2(k)) - Complex(r4(k), i4(k))));
        largest = std::max(largest, std::abs(Complex(r2(k), i2(k))));
      }
      // No scale is applied here and results grow with n, so the limit is set relative to the
      // largest one.
      EXPECT_LT(worst, 1e-13 * largest);
    }
  }
}

TEST_F(FftTest, PollsTheKeyboardThroughoutTheTransform) {
  struct Case {
    int n;
    long butterflies;
  };
  // radix-2: N/2 per stage, log2 N stages; radix-4: N/4 per stage, log4 N stages.
  static const Case kCases[] = {{32, 16 * 5}, {64, 16 * 3}, {8192, 4096 * 13}, {4096, 1024 * 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "N = " << c.n);
    Frame(c.n);
    S.Domain = "T";
    // 60000 keys exceed the 4096 * 13 = 53248 butterflies of the longest case, so the queue cannot
    // run dry and hold the count down.
    front.Arm(60000);
    FFT(S.A, S.B);
    // At the first butterfly and then at least once every 64 butterflies.
    EXPECT_GE(front.polls, (c.butterflies + 63) / 64);
    // More than one poll per butterfly would be too many. N = 32 has 80 butterflies, so 2 to 80
    // polls pass.
    EXPECT_LE(front.polls, c.butterflies);
  }
}

// The kernel's poll: its call at every poll without a flag, only while the flag is up with one.
TEST_F(FftTest, KernelPollCallsOnlyWhileItsFlagIsUp) {
  static long calls;
  static std::atomic<bool> flag;
  struct Case {
    const char* name;
    const std::atomic<bool>* flag;
    bool up;
    bool called;
  };
  static const Case kCases[] = {{"no flag", nullptr, false, true}, {"flag down", &flag, false, false},
                                {"flag up", &flag, true, true}};
  for (const Case& c : kCases)
    for (bool radix4 : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (radix4 ? ", radix 4" : ", radix 2"));
      const int n = 4096;
      const long butterflies = radix4 ? n / 4 * 6 : n / 2 * 12;
      std::vector<double> re = TestSignal(n, 11), im = TestSignal(n, 12);
      calls = 0;
      flag = c.up;
      FftTransform(re.data(), im.data(), n, -1, radix4, 1.0, FftPoll(c.flag, [] { ++calls; }));
      if (c.called) {
        EXPECT_GE(calls, (butterflies + 63) / 64);
        EXPECT_LE(calls, butterflies);
      } else {
        EXPECT_EQ(calls, 0);
      }
    }
}

TEST_F(FftTest, TypedAheadKeysReachTheBreakHandler) {
  Frame(256);
  S.Domain = "T";
  S.Pause = "YES";
  // The key is queued before the transform starts, so only a poll made inside FFT can turn Pause
  // from YES to NO.
  front.Feed("{POLL}{CTRL-S}");
  FFT(S.A, S.B);
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_EQ(front.KeysLeft(), 0u);
}

TEST_F(FftTest, DomainIndicator) {
  struct Case {
    const char* domain;
    int screenMode;
    const char* progress;
    const char* indicator;
  };
  // The progress texts are split after \x1A because a hexadecimal escape takes in all hex digits
  // that follow, and the F would become part of it.
  static const Case kCases[] = {
      {"T", 0,
       "   T\x1A"
       "F   ",
       "Frequency"},
      {"F", 0,
       "   F\x1A"
       "T   ",
       "     Time"},
      {"T", 9,
       "   T\x1A"
       "F   ",
       "Frequency"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.domain << " in screen mode " << c.screenMode);
    ResetConsole();
    Frame(32);
    S.Domain = c.domain;
    S.ScreenMode = c.screenMode;
    S.ColorWarn = 13;
    // An unusual colour and cursor place are set first, so that a change left behind by the
    // indicator shows up below.
    Color(5);
    Locate(7, 9);
    // The label is caught only when a poll delivers a key, so keys must be waiting; 100 are more
    // than the 80 butterflies of N = 32.
    front.Arm(100);
    FFT(S.A, S.B);
    EXPECT_EQ(front.labelDuringTransform, c.progress);
    EXPECT_EQ(IndicatorCells(), c.indicator);
    // In screen mode 0 the indicator takes the warning colour and leaves colour 7 behind, not the
    // 5 set before. In mode 9 the current colour is used and stays.
    EXPECT_EQ(platform::Text().At(2, 71).fg, c.screenMode == 0 ? 13 : 5);
    EXPECT_EQ(CurrentFg(), c.screenMode == 0 ? 7 : 5);
    EXPECT_EQ(CsrLin(), 7);
    EXPECT_EQ(Pos(), 9);
  }
}

// A row printed to its end leaves the cursor past the last column; the indicator brings it back
// to the last column (as locating back to CSRLIN, POS does), so the next print overwrites it.
TEST_F(FftTest, DomainIndicatorBringsACursorPastTheLastColumnBack) {
  ResetConsole();
  Frame(32);
  S.Domain = "T";
  Locate(7, 1);
  // 80 characters fill row 7 exactly.
  Print(std::string(80, '-'));
  FFT(S.A, S.B);
  Print("x");
  EXPECT_EQ(ScreenChar(7, 80), 'x');
  // Had the cursor stayed past the end, the x would have wrapped to this cell.
  EXPECT_EQ(ScreenChar(8, 1), ' ');
  EXPECT_EQ(IndicatorCells(), "Frequency");
}

TEST_F(FftTest, DomainOtherThanTimeOrFrequencyEndsTheProgram) {
  // The lower-case t is refused too, so the comparison minds the case.
  for (const char* domain : {"", "X", "t"}) {
    SCOPED_TRACE(::testing::Message() << "Domain \"" << domain << "\"");
    ScreenCapture capture("{ENTER}");
    platform::SetFrontend(&capture);
    Frame(32);
    S.A(0) = 1;
    S.Domain = domain;
    EXPECT_THROW(FFT(S.A, S.B), ProgramExit);
    EXPECT_NE(capture.Seen().find("FFT domain error"), std::string::npos);
    // The domain is checked before anything is changed: both the sample and S.Domain keep their
    // values.
    EXPECT_EQ(S.A(0), 1);
    EXPECT_EQ(S.Domain, domain);
    // The capture ends with this pass of the loop, so the fixture's front end must be back in
    // place before that.
    platform::SetFrontend(&front);
  }
}

TEST_F(FftTest, ArraysShorterThanTheFrameRaiseSubscriptOutOfRange) {
  Frame(64);
  // The imaginary part now holds 32 elements while S.N says 64. The transform must raise the error
  // and not run past the end.
  S.B.Redim(0, 31);
  S.Domain = "T";
  try {
    FFT(S.A, S.B);
    ADD_FAILURE() << "no error raised";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kSubscriptOutOfRange);
  }
}

}  // namespace
