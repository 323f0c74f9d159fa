// The example canals that end with a Graphics module load, run and show their plot.
#include <cmath>
#include <filesystem>

#include "base/basic_text.h"
#include "base/constants.h"
#include "canal/canal_file.h"
#include "driver/run.h"
#include "graphics/plot_support.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "support/memoryless_curves.h"
#include "support/scratch_dir.h"

namespace {

class ExampleCanalsTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    for (const auto& e : std::filesystem::directory_iterator(std::string(TELVANOR_SOURCE_DIR) + "/share/STOCK"))
      std::filesystem::copy(e.path(), dir_.Path() / "STOCK" / e.path().filename());
    BuildLibrary();
  }
  // Loads and runs canal `name` of `count` modules with the keys of `script`.
  void Run(const std::string& name, PlotRecorder& f, int count = 6) {
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
    ASSERT_TRUE(LoadCanal(name));
    ASSERT_EQ(S.CanalCount, count);
    platform::SetFrontend(&f);
    RunCanal("NO");
    platform::SetFrontend(nullptr);
  }
  ScratchDir dir_;
};

TEST_F(ExampleCanalsTest, EyeDiagramOfTheQpskLink) {
  PlotRecorder f("x", true);  // the key acknowledges the receiver's results
  Run("QPSKEYE", f);
  ASSERT_EQ(f.shots.size(), 1u);
  const PlotShot& s = f.shots[0];
  EXPECT_EQ(s.name, "POS06");
  // Traces enter from the left edge and the eye is open at its centre: around the symbol
  // instant (column of x = W/2) the curve stays away from the middle row.
  EXPECT_GT(s.Count(S.ColorFrame, 49, 9, 49, 334), 10);
  const int centre = PlotColumn(320);
  EXPECT_EQ(s.Count(S.ColorFrame, centre - 2, 150, centre + 2, 190), 0);
  EXPECT_GT(s.Count(S.ColorFrame, centre - 2, 9, centre + 2, 334), 20);
}

TEST_F(ExampleCanalsTest, ConstellationOfThe16QamLinkHasOneDotPerSymbol) {
  PlotRecorder f("x", true);
  Run("QAM16CON", f);
  ASSERT_EQ(f.shots.size(), 1u);
  const int dots = f.shots[0].Count(S.ColorWarn);
  EXPECT_LE(dots, 64);  // 64 symbols in the frame
  EXPECT_GE(dots, 48);  // a few may share a pixel
}

TEST_F(ExampleCanalsTest, SpectrumOfThe16QamLinkStaysUnderItsMask) {
  // Presentation screen: smoothing 1 MHz and the template QAM16MSK, then the plot again.
  std::string keys = "xP{DOWN}";
  for (int i = 0; i < 9; ++i) keys += "{ENTER}";
  keys += "1{ENTER}QAM16MSK{ENTER}{ENTER}{ENTER}{ENTER}xQ";
  PlotRecorder f(keys);
  Run("QAM16SPE", f);
  ASSERT_EQ(f.shots.size(), 2u);
  EXPECT_TRUE(Shows(f.shots[0].rows, "Module"));
  EXPECT_TRUE(Shows(f.shots[1].rows, "Smoothing bandwidth =   1.000 MHz (# 7  samples)"));
  bool title = false;
  for (const auto& w : f.waits) title = title || Shows(w, "16QAM spectrum mask");
  EXPECT_TRUE(title);
  // Around frequency 0 the dashed mask (-8 dB) is the highest line and the smoothed spectrum
  // (near -11 dB) stays clearly below it.
  const PlotShot& s = f.shots[1];
  const int centre = PlotColumn(320);
  int mask = 1000;
  for (int x = centre - 40; x <= centre + 40; ++x)
    for (int y = 9; y <= 334; ++y)
      if (s.Pixel(x, y) == S.ColorFrame) mask = std::min(mask, y);
  ASSERT_LT(mask, 334);
  EXPECT_EQ(s.Count(S.ColorFrame, centre - 40, mask + 2, centre + 40, mask + 12), 0);
  EXPECT_GT(s.Count(S.ColorFrame, centre - 40, mask + 13, centre + 40, 334), 80);
}

TEST_F(ExampleCanalsTest, DifferentialDetectionOfThe4DpskLink) {
  PlotRecorder f("x", true);  // the key acknowledges the demodulation's rates
  Run("DQPSK", f);
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_EQ(f.shots[0].name, "POS06");
  EXPECT_GE(f.shots[0].Count(S.ColorWarn), 32);  // one dot per symbol, a few may share a pixel
  ASSERT_EQ(S.SymbolCount, 64);
  const double errors = Val(S.Result(1));
  EXPECT_GE(errors, 0);
  EXPECT_LE(errors, 6);  // about one expected at 10 dB
  EXPECT_EQ(S.Result(2), Str(errors / 64));
  EXPECT_NEAR(Val(S.Result(3)), errors / 128, 1e-15);
  // The detected point of symbol i lies within 45 degrees of the sent phase change turned by
  // -45 degrees, except for the errored symbols.
  int away = 0;
  for (int i = 0; i < 64; ++i) {
    double sent = (S.Symbols(i) - S.Symbols((i + 63) % 64)) * kPi / 4 - kPi / 4;
    away += std::abs(std::remainder(std::atan2(S.B(4 * i), S.A(4 * i)) - sent, kTwoPi)) > kPi / 4;
  }
  EXPECT_EQ(away, errors);
}

TEST_F(ExampleCanalsTest, DifferentialGainOfTheSoftLimiter) {
  if (S.LibName(20) != "Limiter") GTEST_SKIP() << "the canal needs the Limiter module";
  S.N = 1024;  // the N the canal was saved with
  PlotRecorder f(
      "{ENTER}{ENTER}"                        // El = 2, the gain
      "x"                                     // after the totals
      "{ENTER}{RIGHT}{RIGHT}{RIGHT}{ENTER}",  // El = 2, "end"
      true);
  Run("DGDP", f, 3);
  EXPECT_EQ(f.KeysLeft(), 0u);
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_TRUE(Shows(f.shots[0].rows, "Diff. gain in %"));
  // Only the top step, at 1 V, reaches above the limitation level of 0 dB.
  const double top = PredictedGain([](double x) { return SoftLimited(x, 1); }, 1, 0.05);
  std::string dg, dp;
  for (const auto& w : f.waits)
    for (const std::string& row : w) {
      if (row.rfind(" Total variation of DG =", 0) == 0) dg = row;
      if (row.rfind(" Total variation of DP =", 0) == 0) dp = row;
    }
  ASSERT_NE(dg, "");
  // 16 samples per period fold the limiter's harmonics onto the sine: a few thousandths of a %.
  EXPECT_NEAR(Val(dg.substr(24)), -top, 0.02) << dg;
  EXPECT_EQ(RTrim(dp), " Total variation of DP =" + Using("###.##", 0) + " degree");
}

}  // namespace
