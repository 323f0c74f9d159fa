// The console print model: Print lays out a row's worth of characters at a time; it must leave
// every cell, colour and the cursor where printing character by character leaves them (the line
// feed before a character past the last column, the scroll from the last row but one, the cells
// outside the screen left out).
#include "ui/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace {

using platform::Cell;
using platform::TextScreen;

// The print model character by character, on a screen of its own, as BASIC's PRINT works.
class PlainConsole {
 public:
  PlainConsole(TextScreen& s, uint8_t fg, uint8_t bg) : s_(s), fg_(fg), bg_(bg) {}
  void Print(const std::string& text) {
    for (unsigned char ch : text) {
      if (s_.CursorCol() > TextScreen::kCols) LineFeed();
      s_.Put(s_.CursorRow(), s_.CursorCol(), Cell{ch, fg_, bg_});
      s_.SetCursor(s_.CursorRow(), s_.CursorCol() + 1);
    }
  }
  void LineFeed() {
    const int last = s_.Rows() - 1;
    if (s_.CursorRow() < last) {
      s_.SetCursor(s_.CursorRow() + 1, 1);
      return;
    }
    for (int r = 1; r < last; ++r)
      for (int c = 1; c <= TextScreen::kCols; ++c) s_.Put(r, c, s_.At(r + 1, c));
    for (int c = 1; c <= TextScreen::kCols; ++c) s_.Put(last, c, Cell{' ', fg_, bg_});
    s_.SetCursor(last, 1);
  }

 private:
  TextScreen& s_;
  uint8_t fg_, bg_;
};

// Every cell and the cursor of `a` and `b` alike.
void ExpectSameScreens(const TextScreen& a, const TextScreen& b) {
  ASSERT_EQ(a.Rows(), b.Rows());
  for (int r = 1; r <= a.Rows(); ++r)
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell x = a.At(r, c), y = b.At(r, c);
      EXPECT_TRUE(x == y) << "row " << r << ", column " << c << ": '" << x.ch << "' " << int(x.fg) << "/"
                          << int(x.bg) << " against '" << y.ch << "' " << int(y.fg) << "/" << int(y.bg);
    }
  EXPECT_EQ(a.CursorRow(), b.CursorRow());
  EXPECT_EQ(a.CursorCol(), b.CursorCol());
}

// `n` characters, each row's worth different, with the bytes a screen may hold (0, 255, boxes).
std::string Text(size_t n) {
  std::string t;
  const char kBytes[] = {'a', 'B', ' ', '\0', '\xFF', '\xC4', '\xB3', '9'};
  for (size_t i = 0; i < n; ++i) t += kBytes[(i * 7 + i / 80) % sizeof kBytes];
  return t;
}

TEST(ConsoleTest, PrintLeavesTheScreenAsCharacterByCharacterPrinting) {
  struct Case {
    const char* what;
    int rows;
    int row, col;  // cursor before the print (set directly: a column outside the screen too)
    std::vector<size_t> prints;  // lengths printed one after another
  };
  const Case cases[] = {
      {"inside a row", 25, 3, 5, {10}},
      {"up to the last column: the cursor stays past it", 25, 3, 71, {10}},
      {"past the last column: on to the next row", 25, 3, 71, {11, 1}},
      {"from past the last column", 25, 3, 81, {5}},
      {"a whole row, then more", 25, 1, 1, {80, 80, 3}},
      {"several rows at once", 25, 2, 40, {300}},
      {"from the last row but one: scrolls", 25, 24, 70, {30}},
      {"many scrolls in one print", 25, 20, 1, {1000}},
      {"on the key line: it scrolls the rows above", 25, 25, 75, {20}},
      {"a 43-row screen", 43, 41, 60, {250}},
      {"a 60-row screen", 60, 59, 1, {170}},
      {"from column 0", 25, 5, 0, {3, 85}},
      {"from a column left of the screen", 25, 5, -20, {30}},
      {"a row below the screen", 25, 30, 5, {90}},
      {"nothing", 25, 4, 4, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConsole();
    platform::Text().SetRows(c.rows);
    Color(14, 1);
    // Something on every row first, so that a scroll shows.
    for (int r = 1; r <= c.rows; ++r) {
      Locate(r, 1 + r % 7);
      Print("row" + std::to_string(r));
    }
    TextScreen plain = platform::Text();
    PlainConsole reference(plain, 14, 1);
    platform::Text().SetCursor(c.row, c.col);
    plain.SetCursor(c.row, c.col);
    size_t offset = 0;
    for (size_t n : c.prints) {
      const std::string text = Text(n + offset).substr(offset);
      offset += n;
      Print(text);
      reference.Print(text);
    }
    ExpectSameScreens(platform::Text(), plain);
  }
  ResetConsole();
}

TEST(ConsoleTest, PrintLnAndPrintCommaMoveOnAsBasicDid) {
  ResetConsole();
  Cls();
  PrintLn(std::string(80, 'x'));  // a line ending at the last column adds no empty line
  EXPECT_EQ(CsrLin(), 2);
  EXPECT_EQ(Pos(), 1);
  Print("ab");
  PrintComma();
  EXPECT_EQ(Pos(), 15);
  Locate(2, 70);
  PrintComma();  // the zone at column 71 is the last one
  EXPECT_EQ(Pos(), 71);
  PrintComma();  // none after it: the next line
  EXPECT_EQ(CsrLin(), 3);
  EXPECT_EQ(Pos(), 1);
  ResetConsole();
}

}  // namespace
