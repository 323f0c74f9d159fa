#include "driver/run.h"

#include "base/basic_text.h"
#include "base/errors.h"
#include "driver/session.h"
#include "driver_fixture.h"
#include "library/library_build.h"
#include "platform/host_files.h"

namespace {

using DriverRunTest = DriverTest;

// One tone of `hertz` was heard, in order, among the tones recorded.
std::vector<int> Tones(const ScreenCapture& f) {
  std::vector<int> hz;
  for (const auto& t : f.tones) hz.push_back(t.hertz);
  return hz;
}

TEST_F(DriverRunTest, CtrlSTogglesThePauseWithALowBeep) {
  ScreenCapture& f = Keys("");
  BreakCheck("\x13");
  EXPECT_EQ(S.Pause, "NO");
  BreakCheck("\x13");
  EXPECT_EQ(S.Pause, "YES");
  EXPECT_EQ(Tones(f), (std::vector<int>{100, 100}));
  for (const char* other : {"", "x", "S", "\x1B", "\0\x48"}) BreakCheck(other);
  EXPECT_EQ(S.Pause, "YES");
  EXPECT_EQ(f.tones.size(), 2u);
}

TEST_F(DriverRunTest, BreakKeyBEndsTheRunAfterTheCurrentModule) {
  for (const char* answer : {"b", "B"}) {
    SCOPED_TRACE(answer);
    S.CanalCount = 5;
    S.CurrentPos = 2;
    ScreenCapture& f = Keys(std::string("z") + answer);
    BreakCheck("\x03");
    EXPECT_EQ(S.CurrentPos, 5);
    EXPECT_EQ(Tones(f), (std::vector<int>{100, 900}));  // the break beep, then the refused "z"
    ASSERT_EQ(f.screens.size(), 2u);                    // the box is asked again after "z"
    for (const std::string& seen : f.screens)
      EXPECT_NE(seen.find("Return to DOS (d) or to beginning of session (b)"), std::string::npos);
    EXPECT_EQ(RowFrom(15, 16).substr(0, 48), "    Wait until the end of the current module    ");
    EXPECT_EQ(f.pauses, (std::vector<double>{1}));
  }
}

TEST_F(DriverRunTest, BreakKeysThatEndTheProgram) {
  dir->Write("QUIT.HLP", "Good bye\r\n");
  const struct {
    const char* keys;
    int position;
    int lastModule;
  } cases[] = {
      {"d.", 3, 14},  // "d" quits, "." leaves the quit help page
      {"D.", 0, 14},
      {"b.", 0, 14},         // "b" outside a run quits as well
      {".", 3, kLoopEntry},  // a canal ending with Loop quits at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    S.CanalCount = 4;
    S.CanalModule(4) = c.lastModule;
    S.CurrentPos = c.position;
    S.SkipWaits = "Y";
    S.SkipWaits = c.lastModule == kLoopEntry ? "Y" : "N";
    ScreenCapture& f = Keys(c.keys);
    EXPECT_EQ(ExitStatusOf([] { BreakCheck("\x03"); }), 0);
    EXPECT_EQ(S.SkipWaits, "N");
    EXPECT_EQ(f.KeysLeft(), 0u);
    EXPECT_NE(f.screens.back().find("Good bye"), std::string::npos);
    EXPECT_EQ(ScreenText().find_first_not_of("\n"), std::string::npos);  // cleared at the end
  }
}

TEST_F(DriverRunTest, RunOfAnEmptyCanalResetsTheAccumulators) {
  for (const char* view : {"ALL", "LAST"}) {
    SCOPED_TRACE(view);
    S.FilterView = view;
    S.N = 64;
    S.FilterRe.Redim(0, 63);
    S.FilterRe(5) = 3;
    S.FilterIm.Redim(0, 63);
    S.FilterIm(7) = 2;
    S.NbwFirst = 0;
    S.GroupDelay = 1e-9;
    S.ModType = "QAM";
    S.ModVariant = "OFFSET";
    S.ModAxes = 2;
    S.CurrentPos = 9;
    S.Action = "HELP";
    std::string o1 = "a", o2 = "b", o3 = "c";
    RunCanal("NO", 0, 0, o1, 0, 0, o2, 0, 0, o3);
    EXPECT_EQ(S.NbwFirst, 1);
    EXPECT_EQ(S.GroupDelay, 0);
    EXPECT_EQ(S.ModType, "");
    EXPECT_EQ(S.ModVariant, "");
    EXPECT_EQ(S.ModAxes, 2);  // not an accumulator of the run
    EXPECT_EQ(S.CurrentPos, 0);
    EXPECT_EQ(S.Action, "COMPUTE");
    EXPECT_EQ(o1 + o2 + o3, "");
    const bool all = std::string(view) == "ALL";
    ASSERT_EQ(S.FilterRe.Size(), 64);
    ASSERT_EQ(S.FilterIm.Size(), 64);
    for (int k = 0; k < 64; ++k) {
      EXPECT_EQ(S.FilterRe(k), all ? 1.0 : (k == 5 ? 3.0 : 0.0)) << k;
      EXPECT_EQ(S.FilterIm(k), all ? 0.0 : (k == 7 ? 2.0 : 0.0)) << k;
    }
  }
}

// A canal of positions whose entries have no module: the run still frames every position.
class DriverRunPositionsTest : public DriverRunTest {
 protected:
  void SetUp() override {
    DriverRunTest::SetUp();
    BuildLibrary();
    S.CanalCount = 3;
    for (int p = 1; p <= 3; ++p) S.CanalModule(p) = 2;  // an entry without a module
  }
};

TEST_F(DriverRunPositionsTest, EachPositionIsFramedAndPausedAfter) {
  S.Domain = "F";
  ScreenCapture& f = Keys("xyz");
  std::string o1, o2, o3;
  RunCanal(S.Pause, 0, 0, o1, 0, 0, o2, 0, 0, o3);
  ASSERT_EQ(f.screens.size(), 3u);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const std::string& seen = f.screens[static_cast<size_t>(p - 1)];
    const std::string row2 = seen.substr(seen.find('\n') + 1, 80);
    EXPECT_EQ(row2.substr(0, 11), "Module # " + std::to_string(p) + " ");
    EXPECT_EQ(row2.substr(70, 9), "Frequency");
  }
  EXPECT_EQ(S.CurrentPos, 3);
}

TEST_F(DriverRunPositionsTest, DomainIndicatorShowsTimeForAnythingButF) {
  for (const char* domain : {"", "T", "x"}) {
    SCOPED_TRACE(domain);
    S.Domain = domain;
    S.Pause = "NO";
    Keys("");
    std::string o1, o2, o3;
    RunCanal(S.Pause, 0, 0, o1, 0, 0, o2, 0, 0, o3);
    EXPECT_EQ(RowFrom(2, 71), "     Time");
  }
}

TEST_F(DriverRunPositionsTest, CtrlSAtAPromptTurnsThePauseOffForTheNextModules) {
  ScreenCapture& f = Keys("{CTRL-S}");
  std::string o1, o2, o3;
  RunCanal(S.Pause, 0, 0, o1, 0, 0, o2, 0, 0, o3);
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_EQ(f.screens.size(), 1u);
  EXPECT_EQ(S.CurrentPos, 3);
}

TEST_F(DriverRunPositionsTest, BreakAtTheFirstPromptSkipsTheLaterModules) {
  ScreenCapture& f = Keys("{CTRL-C}b");
  std::string o1, o2, o3;
  RunCanal(S.Pause, 0, 0, o1, 0, 0, o2, 0, 0, o3);
  EXPECT_EQ(S.CurrentPos, 3);
  EXPECT_EQ(f.KeysLeft(), 0u);
  EXPECT_NE(ScreenText().find("Module # 1 "), std::string::npos);  // no other module was framed
}

TEST_F(DriverRunPositionsTest, LoopModeRunsAllButTheLastWithoutPausesAndCapturesOnlyWhatIsPublished) {
  S.Result(3) = " 1.5";  // left by an earlier run: no module of this run publishes it
  S.Result(16) = " 7";
  ScreenCapture& f = Keys("");
  std::string o1 = "old", o2 = "old", o3 = "old";
  RunCanal("LOOP", 2, 3, o1, 1, 16, o2, 3, 1, o3);
  EXPECT_EQ(S.CurrentPos, 2);
  EXPECT_TRUE(f.screens.empty());
  EXPECT_EQ(o1, "");
  EXPECT_EQ(o2, "");
  EXPECT_EQ(o3, "");  // position 3 is the loop itself: never run
  EXPECT_EQ(S.Result(3) + S.Result(16), " 1.5 7") << "what no module replaced stays as it was";
}

TEST_F(DriverRunPositionsTest, BatchRunWritesTheScreenAfterEachPosition) {
  BatchCapture f;
  platform::SetFrontend(&f);
  S.LibName(2) = "*Test entry";
  std::string o1, o2, o3;
  RunCanal("NO", 0, 0, o1, 0, 0, o2, 0, 0, o3);
  EXPECT_EQ(f.headings, (std::vector<std::string>{"--- Position 1: Test entry ---", "--- Position 2: Test entry ---",
                                                  "--- Position 3: Test entry ---"}));
}

struct ErrorCase {
  const char* name;
  int entry;   // library entry of position 1
  bool stock;  // a STOCK directory exists
  const char* moduleName;
  const char* keptLine;
};

TEST_F(DriverRunTest, QuittingKeepsACanalEditedSinceItWasSaved) {
  BuildLibrary();
  for (bool edited : {true, false}) {
    SCOPED_TRACE(edited ? "edited" : "saved");
    platform::RemoveFile("STOCK\\RECOVER.CAN");
    S.CanalCount = 1;
    S.CanalModule(1) = 14;
    S.CanalParam(1, 1) = "12.5";
    S.CanalEdited = edited;
    Keys(".");  // leaves the quit help page
    EXPECT_EQ(ExitStatusOf([] { Quit(); }), 0);
    std::string recovered;
    EXPECT_EQ(platform::ReadWholeFile("STOCK\\RECOVER.CAN", recovered), edited);
    if (edited) {
      EXPECT_EQ(recovered.rfind("Canal kept at the end of a session: it had not been saved\r\n", 0), 0u) << recovered;
      EXPECT_NE(recovered.find("\"12.5\""), std::string::npos);
    }
  }
}

TEST_F(DriverRunTest, RunErrorShowsItsNumberKeepsTheCanalAndEnds) {
  const ErrorCase cases[] = {
      {"kept", 2, true, "", "The canal has been kept in STOCK\\RECOVER.CAN"},
      {"no STOCK", 2, false, "", "The canal could not be kept in STOCK\\RECOVER.CAN"},
      {"entry out of range", 99, true, "", nullptr},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();
    dir.reset();
    dir = std::make_unique<ScratchDir>();
    if (!c.stock) std::filesystem::remove(dir->Path() / "STOCK");
    BuildLibrary();
    S.LibName(2) = "*Broken";
    S.LibParamCount(2) = 11;  // more parameters than a position holds: subscript out of range
    S.CanalCount = 1;
    S.CanalModule(1) = c.entry;
    S.CanalParam(1, 1) = "kept value";
    ScreenCapture& f = Keys("xx");  // "Hit any key", then the quit help message
    EXPECT_EQ(ExitStatusOf([] { StartComputation(); }), 1);
    ASSERT_FALSE(f.screens.empty());
    const std::string& seen = f.screens[0];
    const std::string name = c.entry == 2 ? "*Broken" : "";
    const std::string errorLine = RTrim("              Error 9  in module " + name);
    EXPECT_NE(seen.find("\n" + errorLine + "\n\n              Please see User's guide.\n"), std::string::npos) << seen;
    if (c.keptLine) {
      EXPECT_NE(seen.find("\n              " + std::string(c.keptLine) + "\n"), std::string::npos) << seen;
    }
    std::string recovered;
    const bool written = platform::ReadWholeFile("STOCK\\RECOVER.CAN", recovered);
    EXPECT_EQ(written, c.stock && c.entry == 2);
    if (written) {
      EXPECT_NE(recovered.find("\"kept value\""), std::string::npos);
    }
  }
}

TEST_F(DriverRunTest, ComputationWithoutPauseEndsWithHitAnyKey) {
  const struct {
    const char* pause;
    size_t waits;
  } cases[] = {{"NO", 1}, {"YES", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pause);
    S.Pause = c.pause;
    S.CurrentPos = 4;
    ScreenCapture& f = Keys("x");
    StartComputation();
    ASSERT_EQ(f.screens.size(), c.waits);
    if (c.waits) {
      EXPECT_NE(f.screens[0].find("Hit any key"), std::string::npos);
    }
    EXPECT_EQ(S.CurrentPos, 0);
  }
}

}  // namespace
