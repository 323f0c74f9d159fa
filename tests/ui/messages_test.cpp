/*
 * Tests the message and drawing helpers by calling them on a text screen and reading back
 * characters, colours and the cursor. The fixture's scripted front end supplies the keys and
 * records the tones and the screens shown at a wait, so keys are fed before a call that waits.
 * Much of the checking concerns what a call leaves behind: the cursor, the current colours and
 * what was under a box.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

#include "platform/frontend.h"
#include "support/fresh_state.h"

#include <string>

#include "platform/scripted_frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

const platform::Cell& CellAt(int row, int col) { return platform::Text().At(row, col); }

// Characters of row `row` from column `col`, `n` of them.
std::string RowPart(int row, int col, int n) { return ScreenRow(row).append(80, ' ').substr(col - 1, n); }

class Messages : public FreshState<> {
 protected:
};

TEST_F(Messages, BeepZeroSoundsAt900AndWritesItBack) {
  S.BeepLength = 5;
  int freq = 0;
  // The variable is passed by reference and comes back as 900; a given 400 is sounded as it is,
  // and a call without argument falls back to 900.
  Beep(freq);
  EXPECT_EQ(freq, 900);
  Beep(400);
  Beep();
  ASSERT_EQ(front.tones.size(), 3u);
  EXPECT_EQ(front.tones[0].hertz, 900);
  EXPECT_EQ(front.tones[0].ticks, 5);
  EXPECT_EQ(front.tones[1].hertz, 400);
  EXPECT_EQ(front.tones[2].hertz, 900);
}

TEST_F(Messages, DrawBoxStyles) {
  // Styles 1 and 2 select the single and double line characters of code page 437; another code
  // such as '*' is itself the character drawn.
  const struct {
    int style;
    unsigned char tl, tr, bl, br, horizontal, vertical;
  } cases[] = {
      {1, 218, 191, 192, 217, 196, 179},
      {2, 201, 187, 200, 188, 205, 186},
      {'*', '*', '*', '*', '*', '*', '*'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Cls();
    Color(12, 1);
    // Height and width are distances between corners: 3 and 4 from (5, 10) put the opposite corner
    // at (8, 14), a box of 4 rows by 5 columns.
    DrawBox(5, 10, 3, 4, c.style);
    EXPECT_EQ(CellAt(5, 10).ch, c.tl);
    EXPECT_EQ(CellAt(5, 14).ch, c.tr);
    EXPECT_EQ(CellAt(8, 10).ch, c.bl);
    EXPECT_EQ(CellAt(8, 14).ch, c.br);
    for (int col = 11; col <= 13; ++col) {
      EXPECT_EQ(CellAt(5, col).ch, c.horizontal);
      EXPECT_EQ(CellAt(8, col).ch, c.horizontal);
      EXPECT_EQ(CellAt(6, col).ch, ' ');  // the inside is left alone
    }
    for (int row = 6; row <= 7; ++row) {
      EXPECT_EQ(CellAt(row, 10).ch, c.vertical);
      EXPECT_EQ(CellAt(row, 14).ch, c.vertical);
    }
    EXPECT_EQ(CellAt(5, 10).fg, 12);
    EXPECT_EQ(CellAt(5, 10).bg, 1);
    EXPECT_EQ(CurrentFg(), 7);
    EXPECT_EQ(CurrentBg(), 1);
  }
}

TEST_F(Messages, DrawBoxWithBlanksErasesAndKeepsColourInGraphicsMode) {
  DrawBox(2, 2, 2, 2, 1);
  S.ScreenMode = 9;
  Color(3);
  // Style 32 overwrites the frame with blanks, which is how a box is erased. With ScreenMode at 9
  // the colour 3 set before must survive, unlike the reset to 7 in text mode.
  DrawBox(2, 2, 2, 2, 32);
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(ScreenRow(4), "");
  EXPECT_EQ(CurrentFg(), 3);
}

TEST_F(Messages, DrawBoxPastTheLastColumnNeitherWrapsNorScrolls) {
  Locate(1, 1);
  Print("top row");
  // The right edge would fall on column 90. Columns 70 to 80 take the corner and ten bars, and the
  // rest is dropped rather than carried to the next row.
  DrawBox(23, 70, 1, 20, 2);
  EXPECT_EQ(ScreenRow(1), "top row");
  EXPECT_EQ(RowPart(23, 70, 11), "\xC9" + std::string(10, '\xCD'));
  EXPECT_EQ(ScreenRow(25), "");  // nothing wrapped onto the next row
  EXPECT_EQ(RowPart(24, 1, 1), " ");
}

TEST_F(Messages, TitleBoxIsCentredWithHalvesToEven) {
  // The text starts at 40 - length / 2. Five characters give 37.5, rounded to the even 38, and
  // seven give 36.5, rounded to 36; the box starts two columns further left.
  const struct {
    const char* text;
    int textCol, boxLeft;
  } cases[] = {{"Loop", 38, 36}, {"Stock", 38, 36}, {"Gaussian", 36, 34}, {"Limiter", 36, 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Cls();
    const int len = static_cast<int>(std::string(c.text).size());
    TitleBox(2, c.text);
    EXPECT_EQ(RowPart(2, c.textCol, len), c.text);
    EXPECT_EQ(CellAt(2, c.textCol).fg, S.ColorTitle);
    EXPECT_EQ(CellAt(1, c.boxLeft).ch, 218);
    EXPECT_EQ(CellAt(1, c.boxLeft + len + 4).ch, 191);
    EXPECT_EQ(CellAt(3, c.boxLeft).ch, 192);
    EXPECT_EQ(CellAt(2, c.boxLeft).ch, 179);
    EXPECT_EQ(CellAt(1, c.boxLeft).fg, S.ColorFrame);
    EXPECT_EQ(CellAt(1, c.boxLeft).bg, S.ColorBack);
  }
}

TEST_F(Messages, HeadingHelpLineAndKeyLabel) {
  Locate(4, 1);
  Color(S.ColorTitle);
  PrintHeading("Available memory");  // 16 characters: column 42 - 8
  EXPECT_EQ(RowPart(4, 34, 16), "Available memory");
  EXPECT_EQ(CsrLin(), 6);
  EXPECT_EQ(CurrentFg(), 7);
  PrintHelpLine("Set B = 1 / T");
  EXPECT_EQ(RowPart(6, 5, 13), "Set B = 1 / T");
  EXPECT_EQ(CsrLin(), 7);
  Locate(25, 15);
  // The first letter is set off in black on 7 and the rest takes colour 2. The nine characters,
  // blanks included, move the cursor from column 15 to 24.
  KeyLabel("Notice,  ", 2);
  EXPECT_EQ(RowPart(25, 15, 7), "Notice,");
  EXPECT_EQ(CellAt(25, 15).fg, 0);
  EXPECT_EQ(CellAt(25, 15).bg, 7);
  EXPECT_EQ(CellAt(25, 16).fg, 2);
  EXPECT_EQ(CellAt(25, 16).bg, 0);
  EXPECT_EQ(Pos(), 24);
}

TEST_F(Messages, ShowPatientClearsTheKeyLineAndPutsTheCursorBack) {
  Locate(25, 1);
  Print("old key line");
  Locate(10, 20);
  ShowPatient();
  EXPECT_EQ(ScreenRow(25), std::string(35, ' ') + "Patient");
  EXPECT_EQ(CellAt(25, 36).fg, S.ColorKeys);
  EXPECT_EQ(CellAt(25, 1).bg, 0);
  EXPECT_EQ(CsrLin(), 10);
  EXPECT_EQ(Pos(), 20);
  EXPECT_EQ(CurrentFg(), 7);
}

TEST_F(Messages, SaveScreenKeepsCharactersAndAttributes) {
  Color(4, 2);
  Locate(3, 3);
  Print("kept");
  SaveScreen("W", 2);
  Color(7, 0);
  Cls();
  Print("other");
  SaveScreen("R", 2);
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(RowPart(3, 3, 4), "kept");
  EXPECT_EQ(CellAt(3, 3).fg, 4);
  EXPECT_EQ(CellAt(3, 3).bg, 2);
}

TEST_F(Messages, ScreenFramesAreStackedLikeCards) {
  const struct {
    int kind;
    const char* name;
  } cases[] = {{1, " Screen # 1: General. "}, {2, " Screen # 2: Modules "}, {3, " Screen # 3: Parameters "}};
  ShowPatient();
  // Kind 0 must come first: it draws the frames on a hidden page, from which the later calls take
  // the frames other than the current one.
  ScreenFrame(0);
  EXPECT_EQ(ScreenRow(1), "");                                 // prepared out of sight
  EXPECT_EQ(ScreenRow(25), std::string(35, ' ') + "Patient");  // and the visible screen kept
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each frame sits one row higher and one column further right than the one before: #1 spans
    // rows 3 to 24 and columns 1 to 78, #3 rows 1 to 22 and columns 3 to 80.
    const int L = c.kind, top = 4 - L, bottom = 25 - L;
    ScreenFrame(L);
    EXPECT_EQ(CellAt(top, L).ch, 201);
    EXPECT_EQ(CellAt(top, L + 77).ch, 187);
    EXPECT_EQ(CellAt(bottom, L).ch, 200);
    EXPECT_EQ(CellAt(bottom, L + 77).ch, 188);
    EXPECT_EQ(CellAt(top, L).fg, S.ColorWarn);
    EXPECT_EQ(RowPart(top, 2 * L + 25, static_cast<int>(std::string(c.name).size())), c.name);
    EXPECT_EQ(CellAt(top, 2 * L + 25).fg, S.ColorWarn);
    // The inside of the current frame is blank in 7 on ColorBack.
    for (int row = top + 1; row < bottom; ++row) EXPECT_EQ(RowPart(row, L + 1, 76), std::string(76, ' '));
    EXPECT_EQ(CellAt(top + 1, L + 1).bg, S.ColorBack);
    EXPECT_EQ(CurrentFg(), 7);
    EXPECT_EQ(CurrentBg(), S.ColorBack);
  }
  // The other frames come from the prepared page in ColorFrame: screen #3 behind screen #2.
  ScreenFrame(2);
  EXPECT_EQ(CellAt(1, 80).ch, 187);
  EXPECT_EQ(CellAt(1, 80).fg, S.ColorFrame);
  EXPECT_EQ(CellAt(24, 1).ch, 200);  // screen #1's corner
  ScreenFrame(1);
  // Screens #2 and #3 cross at these two cells. The horizontal bar at (2, 3) and the vertical one
  // at (22, 79) belong to #2, which therefore lies over #3.
  EXPECT_EQ(CellAt(2, 3).ch, 205);
  EXPECT_EQ(CellAt(22, 79).ch, 186);
  EXPECT_EQ(CellAt(2, 3).fg, S.ColorFrame);
}

struct BoxCase {
  const char* text;
  int top, left, width, height;  // the corners are (top, left) and (top + height, left + width)
};

TEST_F(Messages, MessageBoxGeometry) {
  const std::string longLine(100, 'x');
  const std::string manyLines = "@1@2@3@4@5@6@7@8@9@10@11@12@13@14@15@16@17@18@19@20@21@22@23@24@25";
  const std::string cutLine = "@" + longLine;
  // Height is the number of lines plus 1 and width the longest line plus 1. The left corner is 40
  // - longest / 2, halves to even: 24 characters give column 28, 19 give 30.5 and so 30. Lines are
  // cut at 78 characters, so that the box fills columns 1 to 80.
  const BoxCase cases[] = {
      {"@Loading file STOCK\\X.CAN", 12, 28, 25, 2},
      {"@Parameters of file:@Domain = T", 12, 30, 20, 3},  // top 12 - 0.5 rounds to even
      {"@a@bb@ccc@dddd", 10, 38, 5, 5},
      {manyLines.c_str(), 2, 32, 18, 21},  // the 20th line holds the rest: "20@21@22@23@24@25"
      {cutLine.c_str(), 12, 1, 79, 2},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.text);
    Cls();
    MessageBox(c.text);
    EXPECT_EQ(CellAt(c.top, c.left).ch, 218);
    EXPECT_EQ(CellAt(c.top, c.left + c.width).ch, 191);
    EXPECT_EQ(CellAt(c.top + c.height, c.left).ch, 192);
    EXPECT_EQ(CellAt(c.top + c.height, c.left + c.width).ch, 217);
    EXPECT_EQ(CellAt(c.top + 1, c.left).ch, 179);
    EXPECT_EQ(CellAt(c.top, c.left).fg, 0);
    EXPECT_EQ(CellAt(c.top, c.left).bg, 7);
    EXPECT_EQ(CellAt(c.top + 1, c.left + 1).bg, 7);
  }
  EXPECT_TRUE(front.tones.empty());
  EXPECT_EQ(front.screens.size(), 0u);  // "@" boxes never wait
}

TEST_F(Messages, MessageBoxCentresEachLine) {
  MessageBox("@a@bb@ccc@dddd");
  // Of an odd number of spare blanks the extra one goes to the right: "a" in a width of 4 has one
  // before and two after.
  EXPECT_EQ(RowPart(11, 38, 6), "\xB3 a  \xB3");
  EXPECT_EQ(RowPart(12, 38, 6), "\xB3 bb \xB3");
  EXPECT_EQ(RowPart(13, 38, 6), "\xB3 ccc\xB3");
  // The literal is split because a hex escape takes in all hex digits that follow it, and d is
  // one.
  EXPECT_EQ(RowPart(14, 38, 6),
            "\xB3"
            "dddd\xB3");
  MessageBox("@1@2@3@4@5@6@7@8@9@10@11@12@13@14@15@16@17@18@19@20@21@22@23@24@25");
  EXPECT_EQ(RowPart(22, 33, 17), "20@21@22@23@24@25");
}

TEST_F(Messages, MessageBoxWaitsForAKeyThenRestoresTheScreen) {
  front.Feed("x");
  Color(5, 1);
  Locate(12, 30);
  Print("under the box");
  Locate(20, 7);
  MessageBox("Invalid path");
  ASSERT_EQ(front.screens.size(), 1u);
  const std::string& seen = front.screens[0];
  EXPECT_NE(seen.find("Invalid path"), std::string::npos);
  EXPECT_NE(seen.find(std::string(34, ' ') + "Hit any key"), std::string::npos);
  EXPECT_EQ(front.KeysLeft(), 0u);
  EXPECT_EQ(RowPart(12, 30, 13), "under the box");
  EXPECT_EQ(ScreenRow(25), "");
  EXPECT_EQ(CsrLin(), 20);
  EXPECT_EQ(Pos(), 7);
  EXPECT_TRUE(platform::Text().CursorVisible());
  EXPECT_EQ(CurrentFg(), 5);
  EXPECT_EQ(CurrentBg(), 1);
}

TEST_F(Messages, WaitKeyReturnsOrdinaryAndExtendedKeys) {
  const struct {
    const char* script;
    int mode, ch, scan;
  } cases[] = {
      {"a", -1, 'a', 0},       {"{F5}", 0, 0, 63},
      {"{ENTER}", -3, 13, 0},  {"{POLL}xy", -1, 'y', 0},  // a key typed before the prompt is discarded
      {"{POLL}xy", 0, 'x', 0},                            // without a prompt it is the key read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    platform::ScriptedFrontend f(c.script);
    platform::SetFrontend(&f);
    int ch = 99, scan = 99;
    WaitKey(c.mode, ch, scan);
    EXPECT_EQ(ch, c.ch);
    EXPECT_EQ(scan, c.scan);
  }
}

TEST_F(Messages, WaitKeyPrompts) {
  front.Feed("aa");
  Locate(8, 9);
  WaitKey(-1);
  EXPECT_EQ(ScreenRow(25), std::string(34, ' ') + "Hit any key");
  EXPECT_EQ(CsrLin(), 8);
  EXPECT_EQ(Pos(), 9);
  EXPECT_EQ(CurrentFg(), 7);
  EXPECT_EQ(CurrentBg(), S.ColorBack);
  EXPECT_EQ(CellAt(25, 35).fg, S.ColorKeys);
  WaitKey(-3);
  EXPECT_EQ(ScreenRow(25), std::string(14, ' ') + "Notice,  Comment,  other key: continue");
  EXPECT_EQ(CellAt(25, 15).bg, 7);  // first letters in black on white
  EXPECT_EQ(CellAt(25, 24).fg, 0);
  EXPECT_EQ(CellAt(25, 25).fg, S.ColorKeys);
  Cls();
  front.Feed("a");
  WaitKey(0);
  EXPECT_EQ(ScreenRow(25), "");
}

TEST_F(Messages, WaitKeyReturnsAtOnceWhenWaitsAreSkipped) {
  front.Feed("a");
  S.SkipWaits = "Y";
  int ch = -1, scan = 5;
  // Nothing is written to ch and scan, so a caller finds its own initial values there instead of a
  // key.
  WaitKey(-1, ch, scan);
  EXPECT_EQ(ch, -1);
  EXPECT_EQ(scan, 5);
  EXPECT_EQ(front.KeysLeft(), 1u);
  EXPECT_EQ(ScreenRow(25), "");
}

TEST_F(Messages, WaitKeyInABatchRunWritesTheScreenInstead) {
  BatchCapture batch;
  platform::SetFrontend(&batch);
  int ch = -1, scan = 0;
  // Both calls would wait for a key in an interactive run; here each one writes out the screen,
  // hence two headings, and no key is needed.
  WaitKey(-1, ch, scan);
  MessageBox("Not compatible");
  EXPECT_EQ(batch.headings.size(), 2u);
  EXPECT_EQ(ch, -1);
}

TEST_F(Messages, WaitKeyHandsKeysToTheBreakHandler) {
  front.Feed("{CTRL-S}");
  S.Pause = "YES";
  int ch = 0, scan = 0;
  // Ctrl-S is character 19. It turns Pause from YES to NO with a tone at 100, and the key is still
  // returned to the caller.
  WaitKey(0, ch, scan);
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_EQ(ch, 19);
  ASSERT_EQ(front.tones.size(), 1u);
  EXPECT_EQ(front.tones[0].hertz, 100);
}

}  // namespace
