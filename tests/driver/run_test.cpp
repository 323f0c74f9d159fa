#include "driver/run.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "base/basic_text.h"
#include "base/errors.h"
#include "driver/session.h"
#include "driver_fixture.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"

namespace {

using DriverRunTest = DriverTest;

// The whole content of `relative` in the working directory, "" when it cannot be read.
std::string ReadFile(const std::string& relative) {
  std::string bytes;
  return platform::ReadWholeFile(relative, bytes) ? bytes : "";
}

// Lines joined with a line break after each.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Text with its line breaks and runs of blanks each made one blank (a message box spreads a
// message over rows).
std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\xB3' || c == '\xBA') c = ' ';
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  }
  return out;
}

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
    // Results asked of positions the canal does not have come back empty.
    EXPECT_EQ(RunCanal("NO", {{4, 1}, {0, 2}, {9, 3}}), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(S.NbwFirst, 1);
    EXPECT_EQ(S.GroupDelay, 0);
    EXPECT_EQ(S.ModType, "");
    EXPECT_EQ(S.ModVariant, "");
    EXPECT_EQ(S.ModAxes, 2);  // not an accumulator of the run
    EXPECT_EQ(S.CurrentPos, 0);
    EXPECT_EQ(S.Action, "COMPUTE");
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
  RunCanal(S.Pause);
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
    RunCanal(S.Pause);
    EXPECT_EQ(RowFrom(2, 71), "     Time");
  }
}

TEST_F(DriverRunPositionsTest, CtrlSAtAPromptTurnsThePauseOffForTheNextModules) {
  ScreenCapture& f = Keys("{CTRL-S}");
  RunCanal(S.Pause);
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_EQ(f.screens.size(), 1u);
  EXPECT_EQ(S.CurrentPos, 3);
}

TEST_F(DriverRunPositionsTest, BreakAtTheFirstPromptSkipsTheLaterModules) {
  ScreenCapture& f = Keys("{CTRL-C}b");
  RunCanal(S.Pause);
  EXPECT_EQ(S.CurrentPos, 3);
  EXPECT_EQ(f.KeysLeft(), 0u);
  EXPECT_NE(ScreenText().find("Module # 1 "), std::string::npos);  // no other module was framed
}

TEST_F(DriverRunPositionsTest, LoopModeRunsAllButTheLastWithoutPausesAndCapturesOnlyWhatIsPublished) {
  S.Result(3) = " 1.5";  // left by an earlier run: no module of this run publishes it
  S.Result(16) = " 7";
  ScreenCapture& f = Keys("");
  const std::vector<std::string> results = RunCanal("LOOP", {{2, 3}, {1, 16}, {3, 1}});
  EXPECT_EQ(S.CurrentPos, 2);
  EXPECT_TRUE(f.screens.empty());
  EXPECT_EQ(results, (std::vector<std::string>{"", "", ""}));  // position 3 is the loop itself: never run
  EXPECT_EQ(S.Result(3) + S.Result(16), " 1.5 7") << "what no module replaced stays as it was";
}

TEST_F(DriverRunPositionsTest, BatchRunWritesTheScreenAfterEachPosition) {
  BatchCapture f;
  platform::SetFrontend(&f);
  S.LibName(2) = "*Test entry";
  RunCanal("NO");
  EXPECT_EQ(f.headings, (std::vector<std::string>{"--- Position 1: Test entry ---", "--- Position 2: Test entry ---",
                                                  "--- Position 3: Test entry ---"}));
}

// Where the working directory can be written: STOCK (missing, or a file so that nothing can be
// written in it), the temporary-files directory TMP (likewise) and the home directory HOME.
enum class Place { kDirectory, kMissing, kUnwritable };

struct RecoveryCase {
  const char* name;
  bool edited;             // the canal was edited since its last save or load
  Place stock, temp;       // the directories STOCK and TMP (the temporary files)
  int earlier;             // recovery canals already in STOCK: RECOVER.CAN, RECOVER1.CAN...
  const char* written;     // the file expected, from the working directory ("" none)
  const char* notWritten;  // the directories said to be unwritable, as in the messages ("" none)
};

class DriverRecoveryTest : public DriverRunTest {
 protected:
  // Lays out the directories of `c`, with an edited canal of one position in memory.
  void Prepare(const RecoveryCase& c) {
    ResetState();
    dir.reset();
    dir = std::make_unique<ScratchDir>();
    const std::filesystem::path root = dir->Path();
    const auto lay = [&](const char* name, Place p) {
      std::filesystem::remove_all(root / name);
      if (p == Place::kDirectory) std::filesystem::create_directory(root / name);
      if (p == Place::kUnwritable) dir->Write(name, "a file where a directory was expected");
    };
    lay("STOCK", c.stock);
    lay("TMP", c.temp);
    std::filesystem::create_directory(root / "HOME");
    setenv("HOME", (root / "HOME").c_str(), 1);
    for (int k = 0; k < c.earlier; ++k)
      dir->Write("STOCK/RECOVER" + (k ? std::to_string(k) : std::string()) + ".CAN", "earlier copy\r\n");
    BuildLibrary();
    S.TempPath = "TMP\\";
    S.CanalCount = 1;
    S.CanalModule(1) = kRaisedCosineEntry;
    S.CanalParam(1, 1) = "kept value";
    S.CanalEdited = c.edited;
  }
  // Every file of the working directory, its subdirectories included, by relative path (the lock
  // file of the temporary files aside).
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir->Path()))
      if (e.is_regular_file() && e.path().filename() != "TELVANOR.LCK")
        files.push_back(std::filesystem::relative(e.path(), dir->Path()).string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // What the screen says of the canal kept as `written`: in STOCK\ the name to restore, elsewhere
  // the host path to copy from.
  std::string KeptText(const std::string& written) const {
    if (written.rfind("STOCK/", 0) == 0) {
      const std::string file = written.substr(6), name = file.substr(0, file.find('.'));
      return "The canal has been kept in STOCK\\" + file + ": give " + name + " as canal to be restored";
    }
    const std::string path = written.rfind("HOME/", 0) == 0 ? (dir->Path() / written).string() : written;
    return "the canal has been kept in " + path + " (copy it into STOCK\\ to restore it)";
  }
  void TearDown() override {
    setenv("HOME", home_.c_str(), 1);
    DriverRunTest::TearDown();
  }
  std::string home_ = getenv("HOME") ? getenv("HOME") : "";
};

const RecoveryCase kRecoveryCases[] = {
    {"not edited: nothing written", false, Place::kDirectory, Place::kDirectory, 1, "", ""},
    {"edited", true, Place::kDirectory, Place::kDirectory, 0, "STOCK/RECOVER.CAN", ""},
    {"earlier copies kept", true, Place::kDirectory, Place::kDirectory, 2, "STOCK/RECOVER2.CAN", ""},
    {"STOCK missing: created", true, Place::kMissing, Place::kDirectory, 0, "STOCK/RECOVER.CAN", ""},
    {"STOCK unwritable: the temporary files", true, Place::kUnwritable, Place::kDirectory, 0, "TMP/RECOVER.CAN",
     "STOCK\\ could not be written"},
    {"neither: the home directory", true, Place::kUnwritable, Place::kUnwritable, 0, "HOME/RECOVER.CAN",
     "STOCK\\ and TMP\\ could not be written"},
};

TEST_F(DriverRecoveryTest, RunErrorShowsItsNumberAndKeepsOnlyAnEditedCanalNeverOverwritingOne) {
  for (const RecoveryCase& c : kRecoveryCases) {
    SCOPED_TRACE(c.name);
    Prepare(c);
    const std::vector<std::string> before = Files();
    S.CanalModule(1) = 2;
    S.LibName(2) = "*Broken";
    S.LibParamCount(2) = 11;        // more parameters than a position holds: subscript out of range
    ScreenCapture& f = Keys("xx");  // "Hit any key", then the quit help message
    EXPECT_EQ(ExitStatusOf([] { StartComputation(); }), 1);
    ASSERT_FALSE(f.screens.empty());
    const std::string& seen = f.screens[0];
    EXPECT_NE(seen.find("\n              Error 9  in module *Broken\n\n              Please see User's guide.\n"),
              std::string::npos)
        << seen;
    std::vector<std::string> after = Files(), added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    for (const std::string& file : before) {
      if (file.rfind("STOCK/RECOVER", 0) == 0) {
        EXPECT_EQ(ReadFile(file), "earlier copy\r\n") << file;
      }
    }
    const std::string reports = Joined(f.reports);
    if (*c.written) {
      ASSERT_EQ(added, std::vector<std::string>{c.written});
      EXPECT_NE(ReadFile(c.written).find("\"kept value\""), std::string::npos);
      EXPECT_NE(Flat(seen).find(Flat(std::string(c.notWritten) + (*c.notWritten ? ": " : "") + KeptText(c.written))),
                std::string::npos)
          << seen;
    } else {
      EXPECT_EQ(added, std::vector<std::string>{});
      EXPECT_EQ(seen.find("kept"), std::string::npos) << seen;
    }
    // Standard error hears of it when STOCK could not take the canal, and then where it went.
    if (*c.notWritten) {
      EXPECT_EQ(reports.rfind("telvanor: STOCK/ ", 0), 0u) << reports;
      EXPECT_NE(reports.find(" could not be written"), std::string::npos) << reports;
      EXPECT_NE(reports.find(c.written), std::string::npos) << reports;
    } else {
      EXPECT_EQ(reports, "");
    }
  }
}

TEST_F(DriverRecoveryTest, QuittingKeepsAnEditedCanalAndSaysWhere) {
  for (const RecoveryCase& c : kRecoveryCases) {
    SCOPED_TRACE(c.name);
    Prepare(c);
    ScreenCapture& f = Keys("..");  // the box naming the canal kept (when edited), the quit help page
    EXPECT_EQ(ExitStatusOf([] { Quit(); }), 0);
    if (*c.written) {
      EXPECT_EQ(ReadFile(c.written).rfind("Canal kept at the end of a session: it had not been saved\r\n", 0), 0u);
      EXPECT_NE(ReadFile(c.written).find("\"kept value\""), std::string::npos);
      ASSERT_EQ(f.screens.size(), 2u);
      EXPECT_NE(Flat(f.screens[0]).find("The canal had changes that were not saved."), std::string::npos)
          << f.screens[0];
      EXPECT_NE(Flat(f.screens[0]).find(Flat(KeptText(c.written))), std::string::npos) << f.screens[0];
      EXPECT_EQ(Joined(f.reports).find(c.written) != std::string::npos, *c.notWritten != '\0') << Joined(f.reports);
      if (*c.notWritten) {
        EXPECT_NE(Flat(f.screens[0]).find(c.notWritten), std::string::npos) << f.screens[0];
      }
    } else {
      EXPECT_EQ(f.screens.size(), 1u) << "only the quit help page";
      EXPECT_TRUE(f.reports.empty());
    }
    EXPECT_EQ(Flat(f.screens.back()).find("kept in STOCK\\RECOVER.CAN"), std::string::npos)
        << "the quit help page never claims a copy: " << f.screens.back();
  }
}

TEST_F(DriverRecoveryTest, NowhereToKeepTheCanalIsSaid) {
  const RecoveryCase c{"nowhere", true, Place::kUnwritable, Place::kUnwritable, 0, "", ""};
  Prepare(c);
  std::filesystem::remove_all(dir->Path() / "HOME");
  dir->Write("HOME", "no directory either");
  ScreenCapture& f = Keys("..");
  EXPECT_EQ(ExitStatusOf([] { Quit(); }), 0);
  EXPECT_NE(Flat(f.Seen()).find("The canal could not be kept"), std::string::npos) << f.Seen();
  EXPECT_NE(Joined(f.reports).find("the canal could not be kept"), std::string::npos) << Joined(f.reports);
}

// An error whose position holds no module of the library names none; the canal cannot be written
// without its module and the screen says so.
TEST_F(DriverRecoveryTest, RunErrorAtAnEntryOutOfRangeNamesNoModule) {
  const RecoveryCase c{"entry out of range", true, Place::kDirectory, Place::kDirectory, 0, "", ""};
  Prepare(c);
  S.CanalModule(1) = 99;
  ScreenCapture& f = Keys("xx");
  EXPECT_EQ(ExitStatusOf([] { StartComputation(); }), 1);
  ASSERT_FALSE(f.screens.empty());
  EXPECT_NE(f.screens[0].find("\n              Error 9  in module\n"), std::string::npos) << f.screens[0];
  EXPECT_NE(Flat(f.screens[0]).find("The canal could not be kept"), std::string::npos) << f.screens[0];
  EXPECT_FALSE(platform::FileExists("STOCK\\RECOVER.CAN"));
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
