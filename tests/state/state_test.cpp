#include "state/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"

namespace {

// Items of every part of the record changed as a run and a session change them, library included.
void ChangeEveryPart() {
  S.N = 32;
  S.A.Redim(0, 31);
  S.B.Redim(0, 31);
  S.A(5) = 1.5;
  S.Domain = "F";
  S.dT = 1e-8;
  S.TimeUnit = "\xE6s";
  S.CanalCount = 3;
  S.CanalModule(2) = 29;
  S.CanalParam(2, 4) = "a parameter text longer than any short-text buffer";
  S.CanalParam(40, 10) = "x";
  S.CanalComment(24) = "last comment line";
  S.CanalTitle = "A title";
  S.Action = "COMPUTE";
  S.Param(10) = "p";
  S.Result(16) = "r";
  S.FieldWidth(0) = 7;
  S.FilterRe.Redim(0, 31);
  S.ModType = "QAM";
  S.Symbols.Redim(0, 7);
  S.ResidualErrors = 4;
  S.ColorFrame = 7;
  S.Pause = "NO";
  S.ScreenMode = 9;
  S.UsableModes = {9};
  S.CanalEdited = true;
  S.RunStopPosition = 2;
  S.RunStopMessage = "stopped";
  S.LibName(29) = "Digital modulator";
  S.LibParamCount(29) = 9;
  S.LibDefault(29, 9) = "FLAT";
  S.LibDefault(46, 10) = "last";
}

// The items ChangeEveryPart changes but the library's, as the program starts with them.
void ExpectRunItemsAtStart() {
  EXPECT_EQ(S.N, 256);
  EXPECT_TRUE(S.A.Empty());
  EXPECT_TRUE(S.B.Empty());
  EXPECT_EQ(S.Domain, "");
  EXPECT_EQ(S.dT, 0);
  EXPECT_EQ(S.TimeUnit, "ns");
  EXPECT_EQ(S.CanalCount, 0);
  EXPECT_EQ(S.CanalModule.Lower(), 0);
  EXPECT_EQ(S.CanalModule.Upper(), State::MaxModules);
  for (int p = 0; p <= State::MaxModules; ++p) {
    EXPECT_EQ(S.CanalModule(p), 0) << p;
    for (int k = 1; k <= State::MaxParams; ++k) EXPECT_EQ(S.CanalParam(p, k), "") << p << "," << k;
  }
  EXPECT_THROW(S.CanalParam(0, 0), BasicError);  // the bounds as they were
  EXPECT_EQ(S.CanalComment.Lower(), 1);
  EXPECT_EQ(S.CanalComment.Upper(), 24);
  EXPECT_EQ(S.CanalComment(24), "");
  EXPECT_EQ(S.CanalTitle, "");
  EXPECT_EQ(S.Action, "");
  EXPECT_EQ(S.Param(10), "");
  EXPECT_EQ(S.Result(16), "");
  EXPECT_EQ(S.FieldWidth(0), 0);
  EXPECT_TRUE(S.FilterRe.Empty());
  EXPECT_EQ(S.ModType, "");
  EXPECT_TRUE(S.Symbols.Empty());
  EXPECT_EQ(S.ResidualErrors, 0);
  EXPECT_EQ(S.ColorFrame, 14);
  EXPECT_EQ(S.Pause, "YES");
  EXPECT_EQ(S.ScreenMode, 0);
  EXPECT_EQ(S.UsableModes, (std::vector<int>{2, 3, 4, 9, 11}));
  EXPECT_FALSE(S.CanalEdited);
  EXPECT_EQ(S.RunStopPosition, 0);
  EXPECT_EQ(S.RunStopMessage, "");
}

class StateReset : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  void TearDown() override { ResetState(); }
};

// ResetState puts every item back, library included; ResetRunState (between runs) every item but
// the library tables, which stay as they are. The record they copy from is not the one they reset:
// each turn, after new changes, gives the start values again, and a frame made after it is zeros.
TEST_F(StateReset, PutsTheItemsBackAsTheProgramStartsEveryTime) {
  struct Case {
    const char* name;
    void (*reset)();
    bool keepsLibrary;
  };
  const Case cases[] = {{"ResetState", ResetState, false},
                        {"ResetRunState", ResetRunState, true},
                        {"ResetState again", ResetState, false},
                        {"ResetRunState again", ResetRunState, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeEveryPart();
    c.reset();
    ExpectRunItemsAtStart();
    EXPECT_EQ(S.LibName(29), c.keepsLibrary ? "Digital modulator" : "");
    EXPECT_EQ(S.LibParamCount(29), c.keepsLibrary ? 9 : 0);
    EXPECT_EQ(S.LibDefault(29, 9), c.keepsLibrary ? "FLAT" : "");
    EXPECT_EQ(S.LibDefault(46, 10), c.keepsLibrary ? "last" : "");
    S.A.Redim(0, 31);
    for (int i = 0; i <= 31; ++i) EXPECT_EQ(S.A(i), 0.0) << i;
  }
}

}  // namespace
