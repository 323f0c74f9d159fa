#include "canal/canal_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "canal/test_library.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"
#include "ui/messages.h"
#include "ui/notice_index.h"

namespace {

// Columns from..to of a row of the live screen.
std::string Cells(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(platform::Text().At(row, c).ch);
  return s;
}

// The canal as a list of library entries.
std::vector<int> Canal() {
  std::vector<int> entries;
  for (int p = 1; p <= S.CanalCount; ++p) entries.push_back(S.CanalModule(p));
  return entries;
}

// Puts `entries` in the canal, each position's first parameter naming the position ("p1", "p2"...).
void SetCanal(const std::vector<int>& entries) {
  S.CanalCount = static_cast<int>(entries.size());
  for (int p = 1; p <= S.CanalCount; ++p) {
    S.CanalModule(p) = entries[static_cast<size_t>(p - 1)];
    S.CanalParam(p, 1) = "p" + std::to_string(p);
    S.CanalParam(p, 10) = "last" + std::to_string(p);
  }
}

class CanalEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { canal_test::ResetWithTestLibrary(); }
  void TearDown() override { platform::SetFrontend(nullptr); }

  // Runs screen #2 with `keys` then PGDN.
  void Edit(const std::string& keys) {
    ScreenCapture f(keys + "{PGDN}");
    platform::SetFrontend(&f);
    CanalEditor("NAME");
    platform::SetFrontend(nullptr);
    screens = f.screens;
    tones = f.tones;
    EXPECT_EQ(f.KeysLeft(), 0u);
  }

  ScratchDir dir;
  std::vector<std::string> screens;
  std::vector<platform::ToneRecord> tones;
};

TEST_F(CanalEditorTest, ColumnsFramesAndKeyLine) {
  SetCanal({2, 41});
  Edit("");
  EXPECT_EQ(Cells(3, 15, 19), "Canal");
  EXPECT_EQ(Cells(3, 57, 63), "Library");
  EXPECT_EQ(Cells(4, 3, 78), "\xDA" + std::string(36, '\xC4') + "\xBF" + std::string(38, ' '));
  const char* rows[] = {
      "\xB3"
      "1             Level meter           \xB3               Utilities              ",
      "\xB3"
      "2                Tone               \xB3               Level meter            ",
      "\xB3"
      "3                                   \xB3                                      ",
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Cells(5 + i, 3, 78), rows[i]) << "row " << 5 + i;
  EXPECT_EQ(Cells(14, 3, 78),
            "\xB3"
            "10                                  \xB3                                      ");
  EXPECT_EQ(Cells(15, 3, 78),
            "\xB3"
            "11                                  \xB3               Test filter            ");
  EXPECT_EQ(Cells(16, 3, 78),
            "\xB3"
            "12                                  \xB3             General purpose          ");
  EXPECT_EQ(Cells(17, 3, 78),
            "\xB3"
            "13                                  \xB3               Delay line             ");
  EXPECT_EQ(Cells(22, 3, 78), "\xC0" + std::string(36, '\xC4') + "\xD9" + std::string(38, ' '));
  EXPECT_EQ(Cells(25, 1, 80), "  \x19  \x18   TAB   DEL    INS      Save   Help   Notice   Comment.     PGUP    PGDN ");

  // Colours: position numbers and titles black on white, the canal cursor row white on black;
  // the library cursor row (entry 3) in inverse, a group header in the title colour.
  const platform::TextScreen& t = platform::Text();
  EXPECT_EQ(t.At(5, 4).bg, 7);
  EXPECT_EQ(t.At(5, 4).fg, 0);
  EXPECT_EQ(t.At(5, 20).bg, 0);
  EXPECT_EQ(t.At(5, 20).fg, 7);
  EXPECT_EQ(t.At(6, 20).bg, 7);
  EXPECT_EQ(t.At(7, 50).bg, 7);
  EXPECT_EQ(t.At(7, 50).fg, S.ColorBack);
  EXPECT_EQ(t.At(6, 50).bg, S.ColorBack);
  EXPECT_EQ(t.At(5, 57).fg, S.ColorTitle);
  EXPECT_EQ(t.At(4, 3).fg, S.ColorFrame);
}

TEST_F(CanalEditorTest, TabMovesTheFrameAndHidesPgUp) {
  Edit("{TAB}");
  EXPECT_EQ(Cells(4, 3, 40), std::string(38, ' '));
  EXPECT_EQ(Cells(4, 41, 78), "\xDA" + std::string(36, '\xC4') + "\xBF");
  EXPECT_EQ(Cells(5, 41, 41), "\xB3");
  EXPECT_EQ(Cells(25, 68, 71), "    ");
  EXPECT_EQ(Cells(25, 76, 79), "PGDN");
  Edit("{RIGHT}{LEFT}");
  EXPECT_EQ(Cells(4, 3, 3), "\xDA");
  EXPECT_EQ(Cells(25, 68, 71), "PGUP");
}

// Insertion and deletion. The canal column is active first; the library cursor starts on entry 3
// (empty in the test library), TAB UP puts it on entry 2 "Level meter", TAB UP UP on "@Utilities".
TEST_F(CanalEditorTest, InsertAndDelete) {
  struct Case {
    const char* what;
    std::vector<int> before;
    const char* keys;
    std::vector<int> after;
    std::vector<std::string> firstParams;  // CanalParam(p, 1) afterwards
    bool edited;
  };
  const Case cases[] = {
      {"insert into an empty canal", {}, "{TAB}{UP}{INS}", {2}, {"1"}, true},
      {"insert before the cursor position", {41, 13}, "{TAB}{UP}{INS}", {2, 41, 13}, {"1", "p1", "p2"}, true},
      {"insert at position 2, from the library column",
       {41, 13},
       "{DOWN}{TAB}{UP}{INS}",
       {41, 2, 13},
       {"p1", "1", "p2"},
       true},
      {"insert on the free slot", {41}, "{DOWN}{TAB}{UP}{INS}", {41, 2}, {"p1", "1"}, true},
      {"two inserts follow each other", {}, "{TAB}{UP}{INS}{INS}", {2, 2}, {"1", "1"}, true},
      {"delete", {41, 2, 13}, "{DOWN}{DEL}", {41, 13}, {"p1", "p3"}, true},
      {"delete from the library column", {41, 2, 13}, "{TAB}{DEL}", {2, 13}, {"p2", "p3"}, true},
      {"delete the last position", {41, 2}, "{DOWN}{DEL}", {41}, {"p1"}, true},
      {"delete on the free slot does nothing", {41}, "{DOWN}{DEL}", {41}, {"p1"}, false},
      {"delete in an empty canal does nothing", {}, "{DEL}", {}, {}, false},
      {"the cursor stops on the free slot", {41}, "{DOWN}{DOWN}{DOWN}{DEL}", {41}, {"p1"}, false},
      {"insert on a group header does nothing", {41}, "{TAB}{UP}{UP}{INS}", {41}, {"p1"}, false},
      {"insert on an empty library line does nothing", {41}, "{INS}", {41}, {"p1"}, false},
      {"UP on the first row does nothing", {41, 13}, "{UP}{DEL}", {13}, {"p2"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    canal_test::SetUpTestLibrary();
    SetCanal(c.before);
    Edit(c.keys);
    EXPECT_EQ(Canal(), c.after);
    for (size_t p = 0; p < c.firstParams.size(); ++p)
      EXPECT_EQ(S.CanalParam(static_cast<int>(p) + 1, 1), c.firstParams[p]);
    EXPECT_EQ(S.CanalEdited, c.edited);
    for (int p = S.CanalCount + 1; p <= State::MaxModules; ++p) {
      EXPECT_EQ(S.CanalModule(p), 0) << "position " << p;
      EXPECT_EQ(S.CanalParam(p, 1), "") << "position " << p;
    }
  }
}

TEST_F(CanalEditorTest, InsertTakesAllDefaultsAndMovesTheCursorToTheNextRow) {
  Edit("{TAB}{UP}{INS}");
  ASSERT_EQ(Canal(), std::vector<int>{2});
  EXPECT_EQ(S.CanalParam(1, 1), "1");
  EXPECT_EQ(S.CanalParam(1, 2), "0.5,2");
  EXPECT_EQ(S.CanalParam(1, 3), "dB");
  EXPECT_EQ(S.CanalParam(1, 4), "");
  // The canal cursor is on row 6, position 2 (the free slot): white on black there.
  EXPECT_EQ(platform::Text().At(6, 20).bg, 0);
  EXPECT_EQ(platform::Text().At(5, 20).bg, 7);
  EXPECT_EQ(Cells(5, 6, 39), "            Level meter           ");

  // The positions moved down keep all their parameters.
  ResetState();
  canal_test::SetUpTestLibrary();
  SetCanal({41, 13});
  Edit("{TAB}{UP}{INS}");
  EXPECT_EQ(S.CanalParam(2, 10), "last1");
  EXPECT_EQ(S.CanalParam(3, 10), "last2");
  EXPECT_EQ(S.CanalParam(1, 10), "");
}

TEST_F(CanalEditorTest, FullCanalRefusesInsertion) {
  SetCanal(std::vector<int>(State::MaxModules, 41));
  Edit("{TAB}{UP}{INS}");
  EXPECT_EQ(S.CanalCount, State::MaxModules);
  EXPECT_FALSE(S.CanalEdited);
}

TEST_F(CanalEditorTest, CanalColumnScrollsPastSeventeenRows) {
  SetCanal(std::vector<int>(20, 41));
  std::string down25 = RepeatKeys("{DOWN}", 25);
  Edit(down25);
  // 16 DOWN reach row 21 (position 17); 4 more scroll to position 21, the free slot; then nothing.
  EXPECT_EQ(Cells(5, 4, 5), "5 ");
  EXPECT_EQ(Cells(20, 4, 5), "20");
  EXPECT_EQ(Cells(21, 4, 5), "21");
  EXPECT_EQ(Cells(21, 6, 39), std::string(34, ' '));
  EXPECT_EQ(platform::Text().At(21, 20).bg, 0);

  Edit(down25 + "{UP}{DEL}");  // the last module
  EXPECT_EQ(S.CanalCount, 19);
  EXPECT_EQ(S.CanalParam(19, 1), "p19");

  SetCanal(std::vector<int>(20, 41));
  Edit(down25 + RepeatKeys("{UP}", 17) + "{DEL}");  // row 5 shows position 4 after scrolling back
  EXPECT_EQ(Cells(5, 4, 5), "4 ");
  EXPECT_EQ(S.CanalCount, 19);
  EXPECT_EQ(S.CanalParam(4, 1), "p5");
}

TEST_F(CanalEditorTest, InsertOnTheLastRowScrolls) {
  SetCanal(std::vector<int>(16, 41));
  Edit(RepeatKeys("{DOWN}", 16) + "{TAB}{UP}{INS}");  // on the free slot, row 21
  ASSERT_EQ(S.CanalCount, 17);
  EXPECT_EQ(S.CanalModule(17), 2);
  EXPECT_EQ(Cells(5, 4, 5), "2 ");
  EXPECT_EQ(Cells(21, 4, 5), "18");
  EXPECT_EQ(platform::Text().At(21, 20).bg, 0);
}

TEST_F(CanalEditorTest, LibraryColumnScrollsToTheLastEntry) {
  Edit("{TAB}" + RepeatKeys("{DOWN}", 50));
  // Row 21 shows entry 46, row 5 entry 30; entry 41 "Tone" is on row 16.
  EXPECT_NE(Cells(16, 42, 77).find("Tone"), std::string::npos);
  EXPECT_NE(Cells(15, 42, 77).find("Analog"), std::string::npos);
  EXPECT_EQ(platform::Text().At(21, 50).bg, 7);
  Edit("{TAB}" + RepeatKeys("{DOWN}", 50) + RepeatKeys("{UP}", 5) + "{INS}");
  EXPECT_EQ(Canal(), std::vector<int>{41});
  // Back up: 16 UP reach row 5 (entry 30), 29 more scroll back to entry 1 and stop there.
  Edit("{TAB}" + RepeatKeys("{DOWN}", 50) + RepeatKeys("{UP}", 50));
  EXPECT_NE(Cells(5, 42, 77).find("Utilities"), std::string::npos);
  EXPECT_EQ(platform::Text().At(5, 50).bg, 7);
}

TEST_F(CanalEditorTest, PgUpNeedsAModuleUnderTheCanalCursor) {
  SetCanal({41});
  // On the free slot, and with the library column active, PGUP does nothing: the next key is
  // still read by screen #2 (DEL deletes the module).
  Edit("{DOWN}{PGUP}{UP}{TAB}{PGUP}{DEL}");
  EXPECT_EQ(S.CanalCount, 0);
  EXPECT_TRUE(tones.empty());
}

TEST_F(CanalEditorTest, ParameterScreensWalkThroughTheCanalAndBeepAtBothEnds) {
  SetCanal({41, 13});
  Edit("{PGUP}{LEFT}{RIGHT}{RIGHT}{ENTER}");
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 900);
  EXPECT_EQ(tones[1].hertz, 900);
  // Screens at the waits: screen #2, position 1, 1 again (beep), 2, 2 again (beep), screen #2.
  ASSERT_EQ(screens.size(), 6u);
  // The position number is written at row 2, column 4.
  auto positionShown = [](const std::string& screen) { return screen.substr(screen.find('\n') + 1 + 3, 1); };
  EXPECT_EQ(positionShown(screens[1]), "1");
  EXPECT_EQ(positionShown(screens[2]), "1");
  EXPECT_EQ(positionShown(screens[3]), "2");
  EXPECT_EQ(positionShown(screens[4]), "2");
  EXPECT_NE(screens[5].find("Library"), std::string::npos);
  EXPECT_EQ(S.CurrentPos, 2);
}

// H, N and C open their viewers over screen #2, which is drawn again afterwards.
TEST_F(CanalEditorTest, HelpNoticeAndCommentKeys) {
  dir.Write("SCR02.HLP", "Help of screen two\r\nsecond line\r\n");
  const std::string notice =
      "Introduction\r\n============\r\nabout the program\r\nPractical hints\r\n===============\r\nhints text\r\n"
      "Tone\r\n====\r\ntone text\r\nLevel meter\r\n===========\r\nmeter text\r\n";
  dir.Write("NOTICE.TXT", notice);
  dir.Write("CONTENTS", FormatContents(BuildNoticeIndex(notice)));
  struct Case {
    const char* what;
    const char* keys;
    const char* seen;  // text on a screen met at a wait
  };
  const Case cases[] = {
      {"help file", "Hx", "Help of screen two"},
      {"notice of the module under the canal cursor", "N{ESC}", "tone text"},
      {"notice of the library entry under its cursor", "{TAB}{UP}N{ESC}", "meter text"},
      {"practical hints on an empty library line", "{TAB}N{ESC}", "hints text"},
      {"practical hints on the free slot", "{DOWN}N{ESC}", "hints text"},
      {"comment page", "cHi{ESC}", "Caract. ASCII > 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    canal_test::SetUpTestLibrary();
    SetCanal({41});
    Edit(c.keys);
    std::string all;
    for (const std::string& screen : screens) all += screen;
    EXPECT_NE(all.find(c.seen), std::string::npos);
    EXPECT_EQ(all.find("about the program"), std::string::npos) << "the notice opened at its first topic";
    EXPECT_NE(screens.back().find("Library"), std::string::npos);
    EXPECT_EQ(Cells(5, 6, 39).find("Tone"), 15u);
  }
  EXPECT_EQ(S.CanalComment(1), "Hi");
}

}  // namespace
