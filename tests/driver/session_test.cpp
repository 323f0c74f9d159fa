#include "driver/session.h"

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "driver_fixture.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "ui/messages.h"

namespace {

// How many of the screens seen show `text`.
int Count(const ScreenCapture& f, const std::string& text) {
  int n = 0;
  for (const std::string& s : f.screens) n += s.find(text) != std::string::npos;
  return n;
}

class DriverSessionTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ScreenFrame(0);  // the stacked frames, as start-up prepares them
  }
};

TEST_F(DriverSessionTest, FrameIsAllocatedAgainWithZeros) {
  const struct {
    const char* storage;
    int filterSize;
  } cases[] = {{"A", 128}, {"F", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storage);
    S.Storage = c.storage;
    S.N = 128;
    S.A.Redim(0, 511);
    S.A.Fill(3);
    S.B.Redim(0, 63);
    S.B.Fill(4);
    S.FilterRe.Redim(0, 127);
    S.FilterRe.Fill(5);
    ASSERT_TRUE(AllocateFrame());
    EXPECT_EQ(S.A.Size(), 128);
    EXPECT_EQ(S.B.Size(), 128);
    EXPECT_EQ(S.FilterRe.Size(), c.filterSize);
    EXPECT_EQ(S.FilterIm.Size(), c.filterSize);
    for (int k = 0; k < 128; ++k) ASSERT_EQ(S.A(k) + S.B(k), 0) << k;
    for (int k = 0; k < c.filterSize; ++k) ASSERT_EQ(S.FilterRe(k), 0) << k;
  }
}

TEST_F(DriverSessionTest, EnterLoadsANewCanalFirstAndComputesAtTheNextEnter) {
  WriteCanalOf("MOD", {kModulatorEntry});
  S.CanalToRestore = "MOD";
  // ENTER: load and screen #1 again; ENTER, ENTER in the confirmation box: the run (one pause
  // key); then DOWN, the nine fields with "q", and the missing quit help acknowledged.
  ScreenCapture& f = Keys("{ENTER}{ENTER}{ENTER}x{DOWN}" + RepeatKeys("{ENTER}", 8) + "q{ENTER}.");
  EXPECT_EQ(ExitStatusOf([] { Session(); }), 0);
  EXPECT_EQ(f.KeysLeft(), 0u);
  EXPECT_EQ(S.CanalLoaded, "MOD");
  EXPECT_EQ(S.CanalCount, 1);
  ASSERT_GE(f.screens.size(), 4u);
  EXPECT_NE(f.screens[1].find("Accustom yourself"), std::string::npos);  // back on screen #1 after the load
  EXPECT_NE(f.screens[2].find("All parameters of the canal are OK ?"), std::string::npos);
  EXPECT_NE(f.screens[3].find("Module # 1 "), std::string::npos);  // the run, paused after module 1
  EXPECT_NE(f.screens[3].find("Digital modulator"), std::string::npos);
  EXPECT_EQ(Count(f, "Module # 1 "), 1);
  EXPECT_EQ(f.pauses.front(), 1);  // the "Loading file" box stays one second
  EXPECT_TRUE(platform::FileExists("RS.VAL"));
}

TEST_F(DriverSessionTest, AnyOtherKeyInTheConfirmationBoxGoesBackToScreen1) {
  WriteCanalOf("MOD", {kModulatorEntry});
  S.CanalToRestore = "MOD";
  S.CanalLoaded = "MOD";
  ScreenCapture& f = Keys("{ENTER}n{CTRL-C}d.");
  EXPECT_EQ(ExitStatusOf([] { Session(); }), 0);
  EXPECT_EQ(Count(f, "Module # 1 "), 0);
  EXPECT_EQ(S.CanalCount, 0);                    // the name was recorded as loaded: nothing read
  EXPECT_FALSE(platform::FileExists("RS.VAL"));  // a break key ends without writing the settings
}

TEST_F(DriverSessionTest, RunWithoutPauseEndsWithHitAnyKey) {
  WriteCanalOf("MOD", {kModulatorEntry, kModulatorEntry});
  S.CanalToRestore = "MOD";
  S.Pause = "NO";
  ScreenCapture& f = Keys("{ENTER}{ENTER}{ENTER}x{CTRL-C}d.");
  EXPECT_EQ(ExitStatusOf([] { Session(); }), 0);
  EXPECT_EQ(f.KeysLeft(), 0u);
  ASSERT_GE(f.screens.size(), 4u);
  EXPECT_NE(f.screens[3].find("Module # 2 "), std::string::npos);
  EXPECT_NE(f.screens[3].find("Hit any key"), std::string::npos);
}

TEST_F(DriverSessionTest, HelpAndNoticeKeysOfScreen1) {
  dir->Write("SCR01.HLP", "Screen one help\r\n");
  ScreenCapture& f = Keys("h.{CTRL-C}b.");
  EXPECT_EQ(ExitStatusOf([] { Session(); }), 0);
  EXPECT_EQ(Count(f, "Screen one help"), 1);
}

TEST_F(DriverSessionTest, PgUpOpensTheCanalEditorOnAFreshFrame) {
  WriteCanalOf("MOD", {kModulatorEntry});
  S.CanalToRestore = "MOD";
  S.A.Redim(0, 255);
  S.A.Fill(9);
  ScreenCapture& f = Keys("{PGUP}{PGDN}{CTRL-C}d.");
  EXPECT_EQ(ExitStatusOf([] { Session(); }), 0);
  EXPECT_EQ(S.CanalLoaded, "MOD");
  EXPECT_EQ(S.CanalCount, 1);
  // Screen #1 at the PGUP key, the editor with the canal loaded, screen #1 again at the next key,
  // the Ctrl-C box and the quit message over it.
  ASSERT_EQ(f.screens.size(), 5u);
  EXPECT_EQ(f.screens[1].find("Accustom yourself"), std::string::npos);
  EXPECT_NE(f.screens[1].find("Digital modulator"), std::string::npos);
  EXPECT_EQ(Count(f, "Accustom yourself"), 4);
  EXPECT_EQ(S.A(0), 0);
}

// An error outside a computation (here a canal damaged in memory, met by the canal editor)
// ends the program through the error screen, which tries to keep the canal.
TEST_F(DriverSessionTest, ErrorOutsideAComputationEndsThroughTheErrorScreen) {
  BuildLibrary();
  S.CanalCount = 1;
  S.CanalModule(1) = 99;
  S.CanalParam(1, 1) = "typed";
  S.CanalEdited = true;
  ScreenCapture& f = Keys("{PGUP}" + RepeatKeys("x", 6));
  EXPECT_EQ(ExitStatusOf([] { UnderErrorHandler(Session); }), 1);
  ASSERT_GE(f.screens.size(), 2u);
  const std::string& errorScreen = f.screens[f.screens.size() - 2];  // before the quit message
  EXPECT_NE(errorScreen.find("Error 9  in module"), std::string::npos) << errorScreen;
  EXPECT_NE(errorScreen.find("The canal could not be kept"), std::string::npos) << errorScreen;  // entry unknown
}

TEST_F(DriverSessionTest, ProgramWithFirstColourZeroWritesTheModuleListingOnly) {
  ScreenCapture& f = Keys(".");
  EXPECT_EQ(ProgramMain("0 2 3 12 1 "), 0);
  ASSERT_EQ(f.screens.size(), 1u);  // the "Writing file MODULE.TXT" box, no screen #0
  EXPECT_NE(f.screens[0].find("Writing file MODULE.TXT"), std::string::npos);
  EXPECT_EQ(f.screens[0].find("Screen #0"), std::string::npos);
  std::string listing;
  ASSERT_TRUE(platform::ReadWholeFile("STOCK\\MODULE.TXT", listing));
  EXPECT_NE(listing.find("Digital modulator\r\n"), std::string::npos);
}

TEST_F(DriverSessionTest, ProgramStartsWithTheStoredSettingsAndEscEnds) {
  dir->Write(
      "RS.VAL",
      "14\r\n2\r\n3\r\n12\r\n1\r\n\"NO\"\r\n\"A\"\r\n\"LAST\"\r\n\"ms\"\r\n\"kHz\"\r\n\"\"\r\n\" 1024\"\r\n\"\"\r\n");
  ScreenCapture& f = Keys("x{CTRL-C}b.");
  EXPECT_EQ(ProgramMain(""), 0);
  ASSERT_GE(f.screens.size(), 2u);
  EXPECT_NE(f.screens[1].find(" 1024  "), std::string::npos);
  EXPECT_EQ(S.N, 1024);
  EXPECT_EQ(S.Ut, 1e-3);
  EXPECT_EQ(S.Uf, 1e3);
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_NE(S.LibName(kModulatorEntry), "");  // the library was built

  Keys("{ESC}");
  EXPECT_EQ(ProgramMain(""), 0);
  EXPECT_EQ(ScreenText().find_first_not_of('\n'), std::string::npos);
}

TEST_F(DriverSessionTest, ProgramEndsWhenNoGraphicsModeCanBeSet) {
  platform::Graphics().SetAvailableModes({});
  ScreenCapture& f = Keys(".");
  EXPECT_EQ(ProgramMain(""), 1);
  ASSERT_EQ(f.screens.size(), 1u);
  EXPECT_NE(f.screens[0].find("No graphic card !"), std::string::npos);
}

}  // namespace

// The hints of rows 5 to 11 and the key line under screen #1, at the key loop's first wait.
TEST_F(DriverSessionTest, KeyLoopHintsAndKeyLineLayout) {
  struct Probe : ScreenCapture {
    using ScreenCapture::ScreenCapture;
    std::vector<std::string> rows;
    std::vector<platform::Cell> cells;
    std::vector<std::pair<int, int>> places;
    void BeforeWait() override {
      if (rows.empty()) {
        for (int r = 1; r <= 25; ++r) rows.push_back(ScreenRow(r));
        for (auto [row, col] : places) cells.push_back(platform::Text().At(row, col));
      }
      ScreenCapture::BeforeWait();
    }
  } probe("{CTRL-C}d.");
  // Cells whose colours are checked: title, hint, arrow, key line (arrow, hint, ENTER, H, e, PGUP).
  probe.places = {{5, 16}, {7, 5}, {7, 34}, {25, 5}, {25, 6}, {25, 28}, {25, 50}, {25, 51}, {25, 68}};
  platform::SetFrontend(&probe);
  EXPECT_EQ(ExitStatusOf([] { Session(); }), 0);
  ASSERT_EQ(probe.rows.size(), 25u);
  // The text at (row, col), trimmed at the frame's border.
  const auto at = [&](int row, int col) {
    return RTrim(probe.rows[static_cast<size_t>(row - 1)].substr(col - 1, 76 - col));
  };
  EXPECT_EQ(at(5, 16), "Accustom yourself with the screens of TELVANOR :");
  EXPECT_EQ(at(7, 5), "For all screens, either DOWN \x19 or ENTER validates an entry field");
  EXPECT_EQ(at(8, 5), "(here, nine fields) and goes to the next one.");
  EXPECT_EQ(at(9, 5), "The other keys listed in the bottom line are the ones authorized");
  EXPECT_EQ(at(10, 5), "to edit a particular entry field.");
  EXPECT_EQ(at(11, 5), "When the cursor is on the bottom line, ENTER validates the full screen.");
  EXPECT_EQ(probe.rows[24], "    \x19 =next entry field    ENTER =computation    Help  Notice      PGUP");
  const int fg[] = {S.ColorTitle, S.ColorKeys, S.ColorWarn, 7, S.ColorKeys, 7, 0, S.ColorKeys, 7};
  for (size_t k = 0; k < probe.cells.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(probe.cells[k].fg, fg[k]);
  }
  EXPECT_EQ(probe.cells[6].bg, 7);  // "H" of Help in inverse video
  EXPECT_EQ(probe.cells[8].bg, 0);  // the key line on black
}
