#include "platform/braille.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "platform/graphics_fixture.h"

namespace {

using platform::Cell;
using platform::Graphics;
using platform::Text;

class BrailleTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    ASSERT_TRUE(Graphics().SetMode(2));  // 640 x 200
  }
};

TEST_F(BrailleTest, EachPixelLightsItsDotWhenTheGridMatchesThePixels) {
  // 320 x 50 characters give exactly one pixel per dot.
  struct Case {
    int x, y;
    int col, row;
    char32_t ch;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0x2801}, {0, 1, 0, 0, 0x2802},        {0, 2, 0, 0, 0x2804},    {0, 3, 0, 0, 0x2840},
      {1, 0, 0, 0, 0x2808}, {1, 1, 0, 0, 0x2810},        {1, 2, 0, 0, 0x2820},    {1, 3, 0, 0, 0x2880},
      {2, 4, 1, 1, 0x2801}, {639, 199, 319, 49, 0x2880}, {101, 6, 50, 1, 0x2820},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Graphics().Cls();
    Graphics().PSet(c.x, c.y, 13);
    const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), 320, 50);
    ASSERT_EQ(grid.cols, 320);
    ASSERT_EQ(grid.rows, 50);
    EXPECT_EQ(grid.At(c.col, c.row).ch, c.ch);
    EXPECT_EQ(grid.At(c.col, c.row).fg, 13);
    EXPECT_FALSE(grid.At(c.col, c.row).text);
    int others = 0;
    for (const auto& cell : grid.cells) others += cell.ch != U' ';
    EXPECT_EQ(others, 1);
  }
}

TEST_F(BrailleTest, ACellTakesTheColourOfMostOfItsPixels) {
  Graphics().PSet(0, 0, 4);
  Graphics().PSet(1, 0, 2);
  Graphics().PSet(0, 1, 2);
  Graphics().PSet(1, 3, 2);
  const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), 320, 50);
  EXPECT_EQ(grid.At(0, 0).ch, char32_t{0x2800 + 0x01 + 0x08 + 0x02 + 0x80});
  EXPECT_EQ(grid.At(0, 0).fg, 2);
}

TEST_F(BrailleTest, ThinLinesSurviveScalingDown) {
  // 80 x 25 characters: each dot covers 4 x 2 pixels.
  Graphics().Line(0, 101, 639, 101, 14);  // one pixel high
  Graphics().Line(333, 0, 333, 199, 11);  // one pixel wide
  const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), 80, 25);
  for (int c = 0; c < 80; ++c) {
    if (c == 41) continue;
    EXPECT_EQ(grid.At(c, 12).ch, char32_t{0x2800 + 0x04 + 0x20}) << c;  // dot row 2 of character row 12
    EXPECT_EQ(grid.At(c, 12).fg, 14) << c;
  }
  for (int r = 0; r < 25; ++r) {
    if (r == 12) continue;
    EXPECT_EQ(grid.At(41, r).ch, char32_t{0x2800 + 0x08 + 0x10 + 0x20 + 0x80}) << r;  // right column of dots
  }
  EXPECT_EQ(grid.At(10, 3).ch, U' ');
}

TEST_F(BrailleTest, TextCellsAreOverlaidAtTheirScaledPositions) {
  Graphics().FillBox(0, 0, 639, 199, 9);
  Text().Put(1, 1, Cell{'H', 14, 0});
  Text().Put(25, 80, Cell{0xB3, 7, 1});
  Text().Put(13, 41, Cell{' ', 7, 0});  // a blank leaves the dots
  const platform::TermGrid half = platform::RenderBraille(Graphics(), Text(), 40, 25);
  EXPECT_EQ(half.At(0, 0), (platform::TermCell{U'H', 14, 0, true}));
  EXPECT_EQ(half.At(39, 24), (platform::TermCell{U'\u2502', 7, 1, true}));
  EXPECT_EQ(half.At(20, 12).ch, char32_t{0x28FF});
  EXPECT_EQ(half.At(20, 12).fg, 9);

  // A 43-row text screen on a 25-row terminal: row 43 lands on the last row; rows 1 and 2 share
  // grid row 0, so row 2 moves down a row rather than hide row 1 (and row 3, whose own grid row
  // that is, moves down in turn).
  ASSERT_TRUE(Graphics().SetMode(9));
  Text().Put(43, 1, Cell{'Z', 7, 0});
  Text().Put(1, 1, Cell{'H', 7, 0});
  Text().Put(2, 1, Cell{'0', 7, 0});
  Text().Put(1, 2, Cell{'e', 7, 0});
  Text().Put(2, 2, Cell{'1', 7, 0});
  Text().Put(3, 2, Cell{'2', 7, 0});
  const platform::TermGrid tall = platform::RenderBraille(Graphics(), Text(), 80, 25);
  EXPECT_EQ(tall.At(0, 24).ch, U'Z');
  EXPECT_EQ(tall.At(0, 0).ch, U'H');
  EXPECT_EQ(tall.At(0, 1).ch, U'0');
  EXPECT_EQ(tall.At(1, 0).ch, U'e');
  EXPECT_EQ(tall.At(1, 1).ch, U'1');
  EXPECT_EQ(tall.At(1, 2).ch, U'2');

  // Text mode: only the text.
  ASSERT_TRUE(Graphics().SetMode(0));
  Text().Put(2, 2, Cell{'q', 7, 0});
  const platform::TermGrid text = platform::RenderBraille(Graphics(), Text(), 80, 25);
  EXPECT_EQ(text.At(1, 1).ch, U'q');
  EXPECT_EQ(text.At(0, 0).ch, U' ');
}

TEST_F(BrailleTest, BlanksBetweenTheWordsOfALineHideTheDotsBehindThem) {
  Graphics().FillBox(0, 0, 639, 199, 9);
  const std::string line = "Help  Modif.      Far";  // gaps of 2 and 6 blanks
  for (size_t i = 0; i < line.size(); ++i)
    Text().Put(1, static_cast<int>(i) + 1, Cell{static_cast<uint8_t>(line[i]), 7, 0});
  // A grid twice as wide as the text: every character has a grid cell after it.
  const platform::TermGrid wide = platform::RenderBraille(Graphics(), Text(), 160, 25);
  const auto shown = [&](int from, int to) {
    std::u32string s;
    for (int x = from; x <= to; ++x) s += wide.At(x, 0).text ? wide.At(x, 0).ch : U'#';
    return s;
  };
  EXPECT_EQ(shown(0, 17), U"Help        Modif.");  // words kept whole, a short gap blank
  EXPECT_EQ(wide.At(18, 0).text, false);           // a long gap shows the graphics
  EXPECT_EQ(shown(36, 38), U"Far");                // each word starts at its own scaled column
}

// The graphics screens as the terminal shows them at 80 x 25, 100 x 30 and 120 x 40 characters.
struct TerminalGrid {
  int cols, rows;
};
const TerminalGrid kTerminalGrids[] = {{80, 25}, {80, 30}, {106, 40}};

// Text rows keep their own cells: two rows that fall on one grid row never mix their letters
// (a label "Module" and the "Dyn. 40 dB" printed under it once read "Dyn.ModuleB" over "40  d").
TEST_F(BrailleTest, NeighbouringTextRowsNeverMixTheirLetters) {
  ASSERT_TRUE(Graphics().SetMode(9));  // 43 text rows
  const auto put = [](int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      Text().Put(row, col + static_cast<int>(i), Cell{static_cast<uint8_t>(text[i]), 7, 0});
  };
  for (int first = 1; first <= 42; ++first) {
    SCOPED_TRACE("rows " + std::to_string(first) + " and " + std::to_string(first + 1));
    Graphics().SetMode(9);
    put(first, 40, "AAAAAA");
    put(first + 1, 36, "BBBB BB BB");
    for (const TerminalGrid& g : kTerminalGrids) {
      SCOPED_TRACE(std::to_string(g.cols) + " x " + std::to_string(g.rows));
      const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), g.cols, g.rows);
      // The grid rows where each letter shows, and how often.
      std::set<int> rowsOfA, rowsOfB;
      int as = 0, bs = 0;
      for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
          const char32_t ch = grid.At(c, r).ch;
          if (ch == U'A') as += rowsOfA.insert(r).second || true;
          if (ch == U'B') bs += rowsOfB.insert(r).second || true;
        }
      EXPECT_EQ(as, 6);
      EXPECT_EQ(bs, 8);
      EXPECT_EQ(rowsOfA.size(), 1u) << "one text row, one grid row";
      EXPECT_EQ(rowsOfB.size(), 1u);
      EXPECT_NE(rowsOfA, rowsOfB);
    }
  }
}

// An ordinate label is printed on the text row that holds its grid line; the terminal shows it on
// the character row where that line's dots are, wherever in the text row the line lies.
TEST_F(BrailleTest, OrdinateLabelStaysOnItsGridLine) {
  ASSERT_TRUE(Graphics().SetMode(9));  // 640 x 344, 43 rows of 8 pixels
  const int h = Graphics().Height(), rowsOfText = Text().Rows();
  for (const TerminalGrid& g : kTerminalGrids) {
    SCOPED_TRACE(std::to_string(g.cols) + " x " + std::to_string(g.rows));
    int off = 0;
    for (int y = 0; y < h; ++y) {
      Graphics().SetMode(9);
      Graphics().Line(0, y, 639, y, 14, platform::kStyleDotted);
      const int row = y * rowsOfText / h + 1;
      for (int i = 0; i < 5; ++i) Text().Put(row, 1 + i, Cell{static_cast<uint8_t>("0.707"[i]), 7, 0});
      const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), g.cols, g.rows);
      int lineRow = -1, labelRow = -1, most = 0;
      for (int r = 0; r < grid.rows; ++r) {
        int dots = 0;
        for (int c = 0; c < grid.cols; ++c) dots += !grid.At(c, r).text && grid.At(c, r).ch != U' ';
        if (dots > most) std::tie(most, lineRow) = std::make_pair(dots, r);
        if (grid.At(0, r).ch == U'0' && grid.At(0, r).text) labelRow = r;
      }
      off += labelRow != lineRow;
      EXPECT_EQ(labelRow, lineRow) << "line at pixel row " << y << ", label on text row " << row;
    }
    EXPECT_EQ(off, 0);
  }
}

TEST_F(BrailleTest, DegenerateGridSizesAreLiftedToOneCell) {
  Graphics().PSet(5, 5, 3);
  const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), 0, -3);
  ASSERT_EQ(grid.cols, 1);
  ASSERT_EQ(grid.rows, 1);
  EXPECT_NE(grid.At(0, 0).ch, U' ');
}

}  // namespace

namespace {

TEST_F(BrailleTest, TooFewGridRowsLeaveTextRowsOutWholeAndKeepTheKeyLine) {
  // 43 full text rows, each of its own character, on 32 grid rows: every grid row that shows
  // text shows one text row whole, the key line (row 43) among them, and the rest are counted.
  ASSERT_TRUE(Graphics().SetMode(9));
  const auto mark = [](int row) { return static_cast<uint8_t>('0' + row); };
  for (int row = 1; row <= 43; ++row)
    for (int col = 1; col <= 80; ++col) Text().Put(row, col, Cell{mark(row), 7, 0});
  for (int cols : {80, 85, 100}) {
    SCOPED_TRACE(cols);
    const platform::TermGrid grid = platform::RenderBraille(Graphics(), Text(), cols, 32);
    std::set<char32_t> shown;
    for (int r = 0; r < grid.rows; ++r) {
      std::set<char32_t> inRow;
      int count = 0;
      for (int c = 0; c < grid.cols; ++c)
        if (grid.At(c, r).text) {
          inRow.insert(grid.At(c, r).ch);
          ++count;
        }
      if (inRow.empty()) continue;
      EXPECT_EQ(inRow.size(), 1u) << "grid row " << r << " mixes text rows";
      EXPECT_EQ(count, 80) << "grid row " << r << " shows a text row whole";
      shown.insert(*inRow.begin());
    }
    EXPECT_EQ(grid.At(0, grid.rows - 1).ch, char32_t{mark(43)}) << "the key line at the bottom";
    EXPECT_EQ(static_cast<int>(shown.size()) + grid.rowsLeftOut, 43);
    EXPECT_GT(grid.rowsLeftOut, 0);
  }
  // With room for every row, nothing is left out.
  EXPECT_EQ(platform::RenderBraille(Graphics(), Text(), 115, 43).rowsLeftOut, 0);
}

}  // namespace
