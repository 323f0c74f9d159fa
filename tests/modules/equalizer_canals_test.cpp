// The example canals of the equalizer: a 16QAM link through a two rays channel, a signature and a
// signature curve swept by module Loop. Each waits for the modules it needs to be in the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "driver/run.h"
#include "graphics/plot_support.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "support/scratch_dir.h"

namespace {

// Library entry numbers, looked up by Built through S.LibName.
constexpr int kBitErrorRateEntry = 31, kTwoRaysEntry = 34;

class EqualizerCanalsTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // The stock canals are copied into the scratch STOCK directory, where LoadCanal is to find
    // them. The copy does not create the directory itself, so it must exist by now.
    for (const auto& e : std::filesystem::directory_iterator(std::string(TELVANOR_SOURCE_DIR) + "/share/STOCK"))
      std::filesystem::copy(e.path(), dir_.Path() / "STOCK" / e.path().filename());
    BuildLibrary();
  }
  // An entry with an empty name is not in the library yet, and the tests that need it skip
  // themselves.
  static bool Built(int entry) { return !S.LibName(entry).empty(); }
  static void NewFrame() {
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
  }
  // Canal position `pos` taken out of the canal in memory.
  static void Remove(int pos) {
    // Everything after `pos` moves down one place with its parameters. With 8 modules, Remove(5)
    // puts 6 to 9 over 5 to 8, so the last pass reads one place beyond the canal, and the count
    // becomes 7.
    for (int p = pos; p < S.CanalCount; ++p) {
      S.CanalModule(p) = S.CanalModule(p + 1);
      for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(p, k) = S.CanalParam(p + 1, k);
    }
    --S.CanalCount;
  }
  ScratchDir dir_;
};

TEST_F(EqualizerCanalsTest, TheEqualizedLinkLosesNothingWhereTheChannelAloneLosesOverTenDecibels) {
  if (!Built(kTwoRaysEntry) || !Built(kBitErrorRateEntry))
    GTEST_SKIP() << "the canal needs the two rays model and the Bit Error Rate module";
  PlotRecorder f("", true);
  platform::SetFrontend(&f);
  NewFrame();
  ASSERT_TRUE(LoadCanal("EQ16QAM"));
  ASSERT_EQ(S.CanalCount, 8);
  S.SkipWaits = "Y";
  // Each pair is a canal position and a result number there; the values come back in the order of
  // the pairs.
  std::vector<std::string> results = RunCanal("NO", {{7, 2}, {7, 4}, {5, 1}});
  EXPECT_LT(std::abs(Val(results[0])), 0.3);  // the degradations at 1E-2 and 1E-4
  EXPECT_LT(std::abs(Val(results[1])), 0.3);
  EXPECT_LT(Val(results[2]), 2);  // the equalizer's RMS error
  ASSERT_GE(f.shots.size(), 1u);
  EXPECT_EQ(f.shots[0].name, "POS05T01");

  // Without the equalizer at position 5 the module read at 7 stands at 6, hence the new pairs
  // below.
  Remove(5);
  NewFrame();
  results = RunCanal("NO", {{6, 2}, {6, 4}});
  EXPECT_GT(Val(results[0]), 10);
  EXPECT_GT(Val(results[1]), 15);
}

TEST_F(EqualizerCanalsTest, TheSignatureForOneDelay) {
  if (!Built(kTwoRaysEntry)) GTEST_SKIP() << "the canal needs the two rays model";
  PlotRecorder f("", true);
  platform::SetFrontend(&f);
  NewFrame();
  ASSERT_TRUE(LoadCanal("SIGNAT"));
  ASSERT_EQ(S.CanalCount, 5);
  S.SkipWaits = "Y";
  const std::string signature = RunCanal("NO", {{5, 2}})[0];
  EXPECT_GT(Val(signature), 8);
  EXPECT_LT(Val(signature), 20);
  EXPECT_GE(f.shots.size(), 4u);
  ASSERT_FALSE(f.pauses.empty());
  EXPECT_EQ(f.pauses.back(), 10);
}

TEST_F(EqualizerCanalsTest, TheSignatureCurveFallsWithTheDelay) {
  if (!Built(kTwoRaysEntry) || !Built(kLoopEntry)) GTEST_SKIP() << "the canal needs the two rays model and Loop";
  PlotRecorder f("{ENTER}{ENTER}", true);
  platform::SetFrontend(&f);
  InstallProgramHooks();
  NewFrame();
  ASSERT_TRUE(LoadCanal("SIGLOOP"));
  ASSERT_EQ(S.CanalCount, 6);
  S.Pause = "NO";
  StartComputation();
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile("LOOP", text));
  // One line per delay, "delay","signature","","", then the mean line.
  std::vector<double> signatures;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("Mean") != std::string::npos) break;
    // The separator is three characters long, so a + 3 is the first character of the second field.
    // In "5","23" it is found at index 2 and the signature starts at index 5.
    size_t a = line.find("\",\"");
    ASSERT_NE(a, std::string::npos) << line;
    signatures.push_back(Val(line.substr(a + 3)));
  }
  ASSERT_EQ(signatures.size(), 8u);  // 5 to 40 ns by 5
  // A rise of up to 1 dB between neighbours is tolerated; the fall over the whole curve must
  // exceed 10 dB.
  for (size_t k = 1; k < signatures.size(); ++k) EXPECT_LE(signatures[k], signatures[k - 1] + 1) << k;
  EXPECT_GT(signatures.front(), signatures.back() + 10);
}

}  // namespace
