/*
 * Plays scripted keys into the start screen and the settings screen, then checks what they leave
 * behind. Each test prepares the shared record S, queues its keys, calls the screen function and
 * examines the captured screens, cell colours, tones and S. The keys must be queued before the
 * call, because the screen functions run until they have what they need. A count of zero keys left
 * shows that the script matched the waits exactly.
 */
#include "driver/general_screen.h"
#include "driver/intro_screen.h"
#include "driver/rs_val.h"
#include "driver/run.h"
#include "driver_fixture.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "ui/messages.h"

namespace {

class DriverScreensTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ScreenFrame(0);
  }
  const platform::Cell& At(int row, int col) { return platform::Text().At(row, col); }
};

TEST_F(DriverScreensTest, IntroScreenLayout) {
  ScreenCapture& f = Keys("x");
  EXPECT_TRUE(IntroScreen());
  ASSERT_EQ(f.screens.size(), 1u);
  std::vector<std::string> rows = platform::SplitLines(f.screens[0]);
  // Stops the test here if rows are missing, since the checks below index up to rows[24].
  ASSERT_GE(rows.size(), 25u);
  // Takes screen coordinates counted from 1: from(6, 25) is rows[5] from index 24 on.
  auto from = [&](int row, int col) { return rows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(col - 1)); };
  // The border runs from column 5 to column 76: 4 blanks, a corner, 29 + 11 + 30 characters, a
  // corner.
  EXPECT_EQ(rows[3], "    \xC9" + std::string(29, '\xCD') + " Screen #0 " + std::string(30, '\xCD') + "\xBB");
  EXPECT_EQ(rows[20], "    \xC8" + std::string(70, '\xCD') + "\xBC");
  for (int row = 5; row <= 20; ++row) {
    EXPECT_EQ(rows[static_cast<size_t>(row - 1)].substr(4, 1), "\xBA") << row;
    EXPECT_EQ(rows[static_cast<size_t>(row - 1)].substr(75, 1), "\xBA") << row;
  }
  const std::string memory = from(6, 25);
  EXPECT_EQ(memory.substr(0, 18), "Available memory  ");
  // The amount of memory itself is not compared, only the label before it and the unit after it.
  EXPECT_NE(memory.find("  bytes"), std::string::npos);
  EXPECT_EQ(from(8, 32).substr(0, 15), "TELVANOR  V 1.5");
  EXPECT_EQ(from(10, 17).substr(0, 48), "Simulation of a transmission canal constitued by");
  EXPECT_EQ(from(11, 20).substr(0, 41), "several modules in series or in parallel.");
  EXPECT_EQ(from(13, 13).substr(0, 55), "This screen appears only at the beginning of a session.");
  EXPECT_EQ(from(14, 20).substr(0, 42), "If it is difficult to read, hit 'h' ou 'H'");
  EXPECT_EQ(from(17, 17).substr(0, 47), "Always watch the last line, at bottom of screen");
  EXPECT_EQ(rows[24], "    ESC : return to DOS      Help    Notice     other key: continue");
}

TEST_F(DriverScreensTest, IntroScreenColours) {
  // Four different values, so that a colour used in the wrong place shows up.
  S.ColorTitle = 11;
  S.ColorWarn = 13;
  S.ColorFrame = 10;
  S.ColorBack = 4;
  // Read the colours at the wait, before ESC clears the screen.
  struct Probe : ScreenCapture {
    using ScreenCapture::ScreenCapture;
    std::vector<platform::Cell> cells;
    void BeforeWait() override {
      // Each wait adds seven cells, so the size check below also proves that the screen waited
      // exactly once.
      for (auto rc : {std::pair<int, int>{8, 32}, {8, 42}, {17, 17}, {4, 36}, {25, 5}, {25, 30}, {25, 31}})
        cells.push_back(platform::Text().At(rc.first, rc.second));
    }
  } probe("{ESC}");
  platform::SetFrontend(&probe);
  EXPECT_FALSE(IntroScreen());
  ASSERT_EQ(probe.cells.size(), 7u);
  // Pairs of foreground and background, in the order of the positions probed. The frame's title
  // shares the frame colour; on the last line, column 30 is the "H" of Help in inverse video and
  // its neighbour "e" is plain.
  const int expected[][2] = {{11, 4}, {7, 4}, {13, 4}, {10, 4}, {7, 0}, {0, 7}, {7, 0}};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(probe.cells[i].fg, expected[i][0]) << i;
    EXPECT_EQ(probe.cells[i].bg, expected[i][1]) << i;
  }
  EXPECT_EQ(ScreenText().find_first_not_of('\n'), std::string::npos);  // ESC leaves a clear screen
}

TEST_F(DriverScreensTest, IntroScreenHelpThenContinue) {
  dir->Write("SCR00.HLP", "Intro help line\r\n");
  // "h" opens the help, "." leaves it and "x" continues, which makes three waits and so three
  // captured screens.
  ScreenCapture& f = Keys("h.x");
  EXPECT_TRUE(IntroScreen());
  EXPECT_EQ(f.KeysLeft(), 0u);
  ASSERT_EQ(f.screens.size(), 3u);
  EXPECT_NE(f.screens[1].find("Intro help line"), std::string::npos);
  EXPECT_NE(f.screens[2].find(" Screen #0 "), std::string::npos);  // shown again after the help
}

// The nine fields of screen #1 with the default settings, shown without editing.
TEST_F(DriverScreensTest, GeneralScreenShowsItsNineFields) {
  // With "ALL" the fields are drawn without waiting for keys, so an empty script is enough. The
  // tests that edit set "" instead.
  S.Screen1Mode = "ALL";
  S.CanalToRestore = "";
  Keys("");
  GeneralScreen();
  EXPECT_EQ(RowFrom(13, 18).substr(0, 42), "The graphic card of your computer is a VGA");
  const struct {
    const char* label;
    const char* value;  // right-aligned, ending at column 75
  } rows[] = {
      {"Pause between modules                Yes No", "YES"},
      {"Arrays (a) or files (f) (see User's guide)   a f", "A"},
      {"Visualisation of filters  : Last All", "LAST"},
      {"Time      unit to be displayed              ps ns \xE6s ms  s", "ns"},
      {"Frequency unit to be displayed              Hz kHz MHz GHz", "MHz"},
      {"Path of temporary files (end by \\ )", ""},
      {"Number of FFT samples (N = 2^k, from 32 to 8192)", " 256"},
      {"Canal to be restored (999 : list)", ""},
      {"To quit, hit  'q'", ""},
  };
  // The table is indexed by field number, so it needs an entry for each field when
  // kGeneralFieldCount changes.
  for (int k = 0; k < kGeneralFieldCount; ++k) {
    SCOPED_TRACE(rows[k].label);
    const std::string row = ScreenRow(kGeneralFirstRow + k);
    const std::string label = rows[k].label;
    EXPECT_EQ(row.substr(4, label.size()), label);
    const std::string value = rows[k].value;
    // "YES" starts at index 75 - 3 = 72, which puts it in columns 73 to 75.
    EXPECT_EQ(row.substr(75 - value.size(), value.size()), value);
  }
  EXPECT_EQ(S.CurrentPos, 0);
  EXPECT_EQ(S.ParamCount, 9);
}

TEST_F(DriverScreensTest, FilesModeShowsSlashesInTheFilterField) {
  S.Screen1Mode = "";
  S.Storage = "F";
  // Pause, storage kept; the filter field takes no key; then units, path, N, canal, quit.
  ScreenCapture& f = Keys(RepeatKeys("{ENTER}", 8));
  GeneralScreen();
  EXPECT_EQ(S.FilterView, "///////");
  // Columns 72 to 75 hold the last four of the seven slashes.
  EXPECT_EQ(ScreenRow(kGeneralFirstRow + 2).substr(71, 4), "////");
  EXPECT_EQ(f.KeysLeft(), 0u);
}

struct NCase {
  const char* typed;
  int n;         // N afterwards
  size_t beeps;  // refusals
};

TEST_F(DriverScreensTest, SamplesFieldTakesOnlyPowersOfTwoFrom32To8192) {
  // 100 is no power of two; 16 and 16384 are, but lie just outside the range.
  const NCase cases[] = {{"32", 32, 0}, {"8192", 8192, 0}, {"100", 64, 1}, {"16384", 64, 1},
                         {"16", 64, 1}, {"99999", 64, 1},  {"0", 64, 1}};
  for (const NCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starts each case from the same N, so that a result cannot come from the case before.
    S.N = 256;
    S.Screen1Mode = "";
    // A refused entry leaves the field open, so the script types 64 next; that is where the
    // expected 64 comes from.
    const std::string retry = c.beeps ? "64{ENTER}" : "";
    // Six ENTERs pass pause, storage, filter, both units and the path; the last two pass the canal
    // and quit fields.
    ScreenCapture& f = Keys(RepeatKeys("{ENTER}", 6) + c.typed + "{ENTER}" + retry + "{ENTER}{ENTER}");
    GeneralScreen();
    EXPECT_EQ(S.N, c.n);
    EXPECT_EQ(f.tones.size(), c.beeps);  // "0" is refused by the field itself, the others by the check
    EXPECT_EQ(f.KeysLeft(), 0u);
  }
}

TEST_F(DriverScreensTest, TemporaryPathMustEndWithASeparatorAndTakeTheTestFile) {
  std::filesystem::create_directory(dir->Path() / "TMP");
  S.Screen1Mode = "";
  // "TMP" beeps; "NOWHERE\" shows "Invalid path" (one key) and brings the old text back;
  // "TMP\" is accepted.
  ScreenCapture& f =
      Keys(RepeatKeys("{ENTER}", 5) + "TMP{ENTER}NOWHERE\\{ENTER}.TMP\\{ENTER}" + RepeatKeys("{ENTER}", 3));
  GeneralScreen();
  EXPECT_EQ(S.TempPath, "TMP\\");
  // Accepting the path leaves a file named TEST in that directory, which is why TMP has to exist
  // beforehand.
  EXPECT_TRUE(std::filesystem::exists(dir->Path() / "TMP" / "TEST"));
  ASSERT_FALSE(f.tones.empty());
  EXPECT_EQ(f.tones[0].hertz, 900);
  bool invalidShown = false;
  // Searches all the screens, so the check does not depend on how many waits came before the
  // message.
  for (const std::string& s : f.screens) invalidShown |= s.find("Invalid path") != std::string::npos;
  EXPECT_TRUE(invalidShown);
  EXPECT_EQ(f.KeysLeft(), 0u);
}

TEST_F(DriverScreensTest, UnitFieldsSetTheFactors) {
  S.Screen1Mode = "";
  // Time unit one choice left (ps), frequency unit one right (GHz).
  Keys(RepeatKeys("{ENTER}", 3) + "{LEFT}{ENTER}{RIGHT}{ENTER}" + RepeatKeys("{ENTER}", 4));
  GeneralScreen();
  EXPECT_EQ(S.TimeUnit, "ps");
  // Compared exactly, so the factor has to be the same double as the literal.
  EXPECT_EQ(S.Ut, 1e-12);
  EXPECT_EQ(S.FreqUnit, "GHz");
  EXPECT_EQ(S.Uf, 1e9);
}

TEST_F(DriverScreensTest, QuitFieldTakesOnlyQAndWritesTheSettings) {
  S.Screen1Mode = "";
  S.N = 512;
  ScreenCapture& f = Keys(RepeatKeys("{ENTER}", 8) + "x{ENTER}q{ENTER}.");  // "." leaves the quit message
  // Taking "q" ends the program instead of returning, so the call is wrapped to obtain the exit
  // status.
  EXPECT_EQ(ExitStatusOf([] { GeneralScreen(); }), 0);
  EXPECT_EQ(f.tones.size(), 1u);
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile("RS.VAL", text));
  EXPECT_EQ(text, SettingsFileText());
  EXPECT_NE(text.find("\" 512\""), std::string::npos);
}

TEST_F(DriverScreensTest, QuitSaysSoWhenTheSettingsCannotBeWritten) {
  // The directory occupies the file's name, which makes the write fail.
  std::filesystem::create_directory(dir->Path() / "RS.VAL");  // a directory where the file should go
  S.Screen1Mode = "";
  // The first "." acknowledges the failure message, the second the quit message.
  ScreenCapture& f = Keys(RepeatKeys("{ENTER}", 8) + "q{ENTER}..");
  EXPECT_EQ(ExitStatusOf([] { GeneralScreen(); }), 0);
  EXPECT_EQ(f.KeysLeft(), 0u);
  ASSERT_FALSE(f.screens.empty());
  // The quit message is the last screen, so the failure message is the one before it.
  EXPECT_NE(f.screens[f.screens.size() - 2].find("The settings could not be written to RS.VAL"), std::string::npos);
}

TEST_F(DriverScreensTest, CanalNameMustExistAndForgetsTheLoadedCanal) {
  // One character will do as content: this screen looks for the name and does not load the canal.
  dir->Write("STOCK/QPSK.CAN", "x");
  S.Screen1Mode = "";
  // Another name stands as loaded, so that its clearing can be seen.
  S.CanalLoaded = "OTHER";
  // "NONE" is not in STOCK: a message (one key), the list (ESC), and the field is edited again;
  // "qpsk" is taken in capitals.
  ScreenCapture& f = Keys(RepeatKeys("{ENTER}", 7) + "NONE{ENTER}.{ESC}" + "qpsk{ENTER}{ENTER}");
  GeneralScreen();
  EXPECT_EQ(f.KeysLeft(), 0u);
  EXPECT_EQ(S.CanalToRestore, "QPSK");
  // An empty name matches no chosen canal, so the session will read the file; an equal name would
  // make it skip the reading.
  EXPECT_EQ(S.CanalLoaded, "");
}

}  // namespace
