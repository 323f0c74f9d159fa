/*
 * Writes small text tables into a scratch STOCK directory and reads them back with ReadTable,
 * which fills up to three arrays and a row count. The layout is a title line, 24 comment lines,
 * the number of rows, then rows times columns numbers in row order. Line breaks among the numbers
 * carry no meaning, so the caller's column count decides which array a value goes to. On refusal
 * the function returns false, sets the row count to 0 and leaves the arrays alone.
 */
#include "store/table_file.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <string>
#include <vector>

#include "platform/host_files.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// Title, 24 comment lines, then `body` (CR LF line ends).
std::string TableText(const std::string& title, const std::string& body) {
  std::string t = title + "\r\n";
  for (int i = 0; i < 24; ++i) t += "comment " + std::to_string(i) + "\r\n";
  return t + body;
}

class TableFileTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    front.Feed(RepeatKeys("{ENTER}", 20));
  }
  bool Read(const std::string& name, const std::string& ext, int columns) {
    return ReadTable(name, ext, rows, columns, c1, c2, c3);
  }
  ScratchDir dir;
  int rows = -1;
  Array<double> c1, c2, c3;
};

TEST_F(TableFileTest, ThreeValuesPerLineAndOneValuePerLineGiveTheSameArrays) {
  // Commas, blanks, tabs and line ends all separate values, and D works as an exponent letter:
  // 2D-1 is 0.2.
  dir.Write("STOCK/ROWS.TWT", TableText("rows", "3\r\n-30, 0.5, 1E1\r\n-20,.25 , 2D-1\r\n  -10\t1.5,+3\r\n"));
  dir.Write("STOCK/ONE.TWT", TableText("one", "3\n-30\n0.5\n1e1\n-20\n.25\n2d-1\n-10\n1.5\n+3\n"));
  ASSERT_TRUE(Read("ROWS", ".TWT", 3));
  // Copied because the second Read fills the same c1, c2 and c3.
  std::vector<double> a1(c1.Data(), c1.Data() + 3), a2(c2.Data(), c2.Data() + 3), a3(c3.Data(), c3.Data() + 3);
  EXPECT_EQ(a1, (std::vector<double>{-30, -20, -10}));
  EXPECT_EQ(a2, (std::vector<double>{0.5, 0.25, 1.5}));
  EXPECT_EQ(a3, (std::vector<double>{10, 0.2, 3}));
  ASSERT_TRUE(Read("one", ".twt", 3));  // names are found whatever their case on disk
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(c1.Lower(), 0);
  EXPECT_EQ(c1.Upper(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c1(i), a1[i]);
    EXPECT_EQ(c2(i), a2[i]);
    EXPECT_EQ(c3(i), a3[i]);
  }
}

TEST_F(TableFileTest, TitleIsWrittenAtTheCursorWithoutLineBreak) {
  dir.Write("STOCK/T.SUI", TableText("My sequence", "2\n1\n3\n"));
  Locate(5, 10);
  Print(">");
  ASSERT_TRUE(Read("T", ".SUI", 1));
  EXPECT_EQ(ScreenRow(5), std::string(9, ' ') + ">My sequence");
  EXPECT_EQ(CsrLin(), 5);
  // The ">" moves the cursor from column 10 to 11, and the 11-character title moves it on to 22.
  EXPECT_EQ(Pos(), 10 + 1 + 11);
}

TEST_F(TableFileTest, OnlyTheColumnsAskedForAreAllocated) {
  dir.Write("STOCK/G.GAB", TableText("template", "2\n1,2\n3,4\n"));
  c3.Redim(0, 7);
  ASSERT_TRUE(Read("G", ".GAB", 2));
  EXPECT_EQ(c2(1), 4);
  EXPECT_EQ(c3.Size(), 8);  // untouched
}

TEST_F(TableFileTest, ZeroRowsGiveEmptyArrays) {
  dir.Write("STOCK/Z.TWT", TableText("empty", "0\r\n"));
  // Starts with five elements, so an empty c1 afterwards shows that a successful read of no rows
  // still resizes it.
  c1.Redim(0, 4);
  ASSERT_TRUE(Read("Z", ".TWT", 3));
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(c1.Empty());
  EXPECT_TRUE(c2.Empty());
  EXPECT_TRUE(c3.Empty());
}

struct BadTable {
  const char* what;
  const char* name;   // name passed to the reader
  const char* body;   // nullptr: no file at all
  const char* shown;  // part of the message expected on screen
};

// Every unusable table is refused with a message, rows 0, and no allocation.
TEST_F(TableFileTest, UnusableTablesAreRefusedWithAMessage) {
  const BadTable cases[] = {
      {"missing file", "NONE", nullptr, "not found"},
      {"path in the name", "..\\X", "1\n1\n", "refused"},
      {"dot in the name", "A.B", "1\n1\n", "refused"},
      {"empty name", "", "1\n1\n", "refused"},
      {"no row count", "SHORT", "", "number of rows is missing"},
      {"text as row count", "TXT", "many\n1\n", "number of rows expected"},
      {"negative row count", "NEG", "-1\n", "out of range"},
      {"huge row count", "HUGE", "100000\n1\n", "out of range"},
      {"fewer rows than announced", "FEW", "3\n1,2,3\n4,5,6\n", "shorter than announced"},
      {"text where a number belongs", "WORD", "2\n1,2,3\n4,five,6\n", "found \"five\""},
      {"number with trailing text", "TAIL", "1\n1,2x,3\n", "found \"2x\""},
  };
  for (const BadTable& c : cases) {
    SCOPED_TRACE(c.what);
    // Together with screens.clear() below, keeps the last case's message out of Seen(); three
    // cases in a row expect "refused".
    Cls();
    // A name that is not plain gets its table written as BAD.TWT, so no test file is created
    // outside STOCK.
    if (c.body)
      dir.Write(std::string("STOCK/") + (platform::IsPlainName(c.name) ? c.name : "BAD") + ".TWT",
                TableText("t", c.body));
    // Marker values: rows must drop to 0 while c1 keeps its two elements, even for FEW, which has
    // six of the nine values it needs.
    rows = 7;
    c1.Redim(0, 1);
    EXPECT_FALSE(Read(c.name, ".TWT", 3));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(c1.Size(), 2);
    EXPECT_NE(front.Seen().find(c.shown), std::string::npos) << front.Seen();
    front.screens.clear();
  }
}

}  // namespace
