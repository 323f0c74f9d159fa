#include "modules/channel/interference_reduction_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "driver/run.h"
#include "library/library_build.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

// N = 256 with dF = 0.1 MHz. The receive filter is a rectangular raised cosine filter of 10 MHz:
// gain 1 below bin 50, 1/sqrt(2) at bin 50, 0 above (and the same for the negative frequencies).
constexpr int kN = 256;
constexpr double kDf = 1e5;
constexpr int kRaisedCosine = 14, kModulator = 44;
// Library entry 8, the instances before and after the receive filter.
constexpr int kUp = 8, kDown = -8;

// Row `row` (1-based) of a screen kept at a wait.
std::string RowOf(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int r = 1; r <= row && std::getline(lines, line); ++r) {
  }
  return line;
}

class InterferenceReductionFactorTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    BuildLibrary();
    SetUpFrame(kN, "F", 1 / (kN * kDf));
  }
  // Positions 1.. hold the given entries; the upstream instances shift by `shift` MHz, the
  // filters are the rectangular receive filter.
  void Canal(std::initializer_list<int> entries, const std::string& shift) {
    S.CanalCount = 0;
    for (int e : entries) {
      const int pos = ++S.CanalCount;
      S.CanalModule(pos) = std::abs(e);
      if (e == kUp || e == kDown) {
        S.CanalParam(pos, 1) = e == kUp ? "UPSTREAM" : "DOWNSTREAM";
        S.CanalParam(pos, 2) = e == kUp ? shift : "/////////////////";
      } else if (e == kRaisedCosine) {
        S.CanalParam(pos, 1) = "10";
        S.CanalParam(pos, 2) = "0";
        S.CanalParam(pos, 3) = "100";
        S.CanalParam(pos, 4) = "N";
      } else {
        S.CanalParam(pos, 1) = "AC";
        S.CanalParam(pos, 2) = "/////////////////";
        S.CanalParam(pos, 3) = "8";
      }
    }
  }
  // A spectrum with lines of the given amplitudes at the given bins.
  void Lines(const std::vector<std::pair<int, double>>& lines) {
    S.A.Fill(0);
    S.B.Fill(0);
    S.Domain = "F";
    for (const auto& l : lines) S.A(l.first) = l.second;
  }
  // Runs the canal with a pause after every module, so that each module's screen is kept.
  void Run() {
    front.Feed(RepeatKeys("x", 12));
    RunWithKeys("");
  }
  void RunWithKeys(const std::string& keys) {
    front.Feed(keys);
    RunCanal("YES");
  }
  // The IRF line as shown at the key wait that follows it, "" when there was none.
  std::string IrfLine() const {
    for (const std::string& screen : front.screens) {
      const std::string row = RowOf(screen, 12);
      if (row.find("IRF =") != std::string::npos) return row.substr(31);
    }
    return "";
  }
  // The number of modules whose screen, kept at the pause that follows them, shows `text`.
  int Seen(const std::string& text) const {
    int count = 0;
    for (const std::string& screen : front.screens)
      if (RowOf(screen, 25).find("other key: continue") != std::string::npos && screen.find(text) != std::string::npos)
        ++count;
    return count;
  }
};

TEST_F(InterferenceReductionFactorTest, TheFactorIsTheRatioOfTheUnshiftedToTheShiftedOutputPower) {
  struct Case {
    std::vector<std::pair<int, double>> lines;
    const char* shift;  // MHz
    std::string factor;
  };
  const Case kCases[] = {
      // bins 10 and 40 move to 30 (passed) and 60 (stopped): powers 1 + 4 over 1
      {{{10, 1}, {40, 2}}, "2", Using("####.##", 10 * std::log10(5.0))},
      {{{10, 1}, {40, 2}}, "0", Using("####.##", 0)},
      {{{10, 1}, {40, 2}}, "10", " infinity"},                               // both beyond the filter
      {{{60, 2}}, "-2", "-infinity"},                                        // only the shifted line gets through
      {{{10, 1}, {40, 2}}, "2.04", Using("####.##", 10 * std::log10(5.0))},  // rounded to 2 MHz
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shift);
    SetUp();
    front.screens.clear();
    Canal({kUp, kRaisedCosine, kDown}, c.shift);
    Lines(c.lines);
    Run();
    EXPECT_EQ(IrfLine(), "IRF =" + c.factor + " dB");
    EXPECT_EQ(Seen("Computing the power of the shifted signal at the receiver output"), 1);
    EXPECT_EQ(Seen("Computing the power of the un-shifted signal at the receiver output"), 1);
    EXPECT_EQ(Seen("Raised cosine filter ("), 2);
    EXPECT_EQ(S.CurrentPos, 3);
    EXPECT_EQ(IrfMeasureInProgress().pass, 0);
  }
}

TEST_F(InterferenceReductionFactorTest, TheUpstreamInstanceSaysWhatShiftItApplies) {
  Canal({kUp}, "2.04");
  SetUpFrame(kN, "F", 1 / (kN * kDf));
  Lines({{10, 1}, {20, 3}});
  S.CurrentPos = 1;
  for (int k = 1; k <= 2; ++k) S.Param(k) = S.CanalParam(1, k);
  Call(InterferenceReductionFactor, "COMPUTE");
  EXPECT_EQ(ScreenRow(5), "Signal spectrum shifted by 2.04 MHz");
  EXPECT_EQ(ScreenRow(6), "Frequency shift has been rounded to" + NumText(2) + " MHz");
  EXPECT_EQ(S.A(30), 1);
  EXPECT_EQ(S.A(40), 3);
  EXPECT_EQ(IrfMeasureInProgress().returnPos, 1);
  EXPECT_TRUE(platform::FileExists("IRF"));
}

TEST_F(InterferenceReductionFactorTest, ARunAbandonedBetweenThePassesDoesNotSpoilTheNextOne) {
  Canal({kUp, kRaisedCosine, kDown}, "2");
  Lines({{10, 1}, {40, 2}});
  RunWithKeys("xx{CTRL-C}b");  // the pause after the first measurement: break, back to the start
  EXPECT_EQ(IrfMeasureInProgress().pass, 1);
  EXPECT_EQ(front.KeysLeft(), 0u);
  EXPECT_EQ(IrfLine(), "");

  front.screens.clear();
  Lines({{10, 1}, {40, 2}});
  Run();
  EXPECT_EQ(IrfLine(), "IRF =" + Using("####.##", 10 * std::log10(5.0)) + " dB");
}

TEST_F(InterferenceReductionFactorTest, ABreakDuringTheFirstMeasurementEndsTheRun) {
  // The modulator leaves the time domain, so the downstream instance polls the keys in its FFT.
  Canal({kUp, kModulator, kDown, kRaisedCosine}, "2");
  Lines({{10, 1}});
  RunWithKeys("xx{POLL}{CTRL-C}bx");
  EXPECT_EQ(Seen("Computing the power of the shifted signal"), 1);
  EXPECT_EQ(Seen("Pente ="), 1) << "the canal is not run a second time";
  EXPECT_EQ(Seen("Raised cosine filter ("), 0);
  EXPECT_EQ(S.CurrentPos, S.CanalCount);
  EXPECT_EQ(front.KeysLeft(), 0u);
}

TEST_F(InterferenceReductionFactorTest, ADownstreamInstanceWithoutItsUpstreamOneOnlySaysSo) {
  struct Case {
    std::initializer_list<int> canal;
    int filterRuns;  // times the receive filter runs
    int irfLines;
  };
  const Case kCases[] = {
      {{kRaisedCosine, kDown}, 1, 0},
      {{kUp, kRaisedCosine, kDown, kDown}, 2, 1},  // the second downstream instance has no pass left
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.canal.size());
    SetUp();
    front.screens.clear();
    Canal(c.canal, "2");
    if (S.CanalModule(1) == kRaisedCosine) LeaveIrfMeasure({0, 1, 0});  // left by another canal's run
    Lines({{10, 1}, {40, 2}});
    Run();
    EXPECT_NE(front.Seen().find("No upstream Interference Reduction Factor module !"), std::string::npos);
    EXPECT_EQ(Seen("Raised cosine filter ("), c.filterRuns);
    EXPECT_EQ(IrfLine().empty(), c.irfLines == 0);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
  }
}

TEST_F(InterferenceReductionFactorTest, UnusableSettingsEndTheRunWithAMessage) {
  struct Case {
    const char* role;
    const char* tempPath;
    double dT;
    const char* message;
  };
  const Case kCases[] = {
      {"SIDEWAYS", "", 1 / (kN * kDf), "Upstream or Downstream ?"},
      {"UPSTREAM", "NODIR/", 1 / (kN * kDf), "could not be written"},
      {"UPSTREAM", "", 0, "The frame has no time step yet:"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.role);
    SetUp();
    S.CanalCount = 3;
    S.CurrentPos = 1;
    S.TempPath = c.tempPath;
    S.dT = c.dT;
    S.dF = c.dT == 0 ? 0 : kDf;
    Lines({{10, 1}});
    front.Feed("x");
    Compute(InterferenceReductionFactor, {{1, c.role}, {2, "2"}});
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
  }
}

TEST_F(InterferenceReductionFactorTest, TheDownstreamInstanceHasNoShift) {
  for (const char* role : {"DOWNSTREAM", "UPSTREAM"}) {
    SetParams(InterferenceReductionFactor, {{1, role}});
    S.ParamIndex = 1;
    S.Answer = "Y";
    Call(InterferenceReductionFactor, "EXCEPT");
    EXPECT_EQ(S.Answer, std::string(role) == "DOWNSTREAM" ? "+1" : "Y");
  }
}

}  // namespace
