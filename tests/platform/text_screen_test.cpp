// The text screen: scrolling and saved pages by blocks, and the written length of every row, the
// bound a front end reads a row's text up to, which no write may leave short.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using platform::Cell;
using platform::TextScreen;

// The last column of `row` holding something other than ' ' (0 for none): what WrittenLength
// must never fall below.
int LastNonSpace(const TextScreen& s, int row) {
  for (int c = TextScreen::kCols; c >= 1; --c)
    if (s.At(row, c).ch != ' ') return c;
  return 0;
}

void ExpectBoundsHold(const TextScreen& s, int step) {
  for (int r = 1; r <= s.Rows(); ++r) {
    ASSERT_GE(s.WrittenLength(r), LastNonSpace(s, r)) << "row " << r << " after step " << step;
    ASSERT_LE(s.WrittenLength(r), TextScreen::kCols);
  }
  EXPECT_EQ(s.WrittenLength(0), 0);
  EXPECT_EQ(s.WrittenLength(s.Rows() + 1), 0);
}

TEST(TextScreenTest, WrittenLengthBoundsEveryRowWhateverWritesIt) {
  std::mt19937 random(24);
  auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  TextScreen s;
  for (int step = 0; step < 4000; ++step) {
    const uint8_t ch = static_cast<uint8_t>(draw(0, 3) == 0 ? ' ' : draw(0, 255));
    switch (draw(0, 9)) {
      case 0:
      case 1:
      case 2:
        s.Put(draw(-1, s.Rows() + 1), draw(-1, TextScreen::kCols + 2), Cell{ch, 7, 0});
        break;
      case 3:
      case 4: {
        const std::string text(static_cast<size_t>(draw(0, 100)), static_cast<char>(ch));
        s.PutText(draw(0, s.Rows() + 1), draw(-90, 90), text.data(), static_cast<int>(text.size()), 2, 1);
        break;
      }
      case 5:
        s.ScrollUp(draw(0, s.Rows() + 1), Cell{static_cast<uint8_t>(draw(0, 1) ? ' ' : ch), 3, 4});
        break;
      case 6:
        s.CopyToPage(draw(0, TextScreen::kPages));
        break;
      case 7:
        s.CopyFromPage(draw(0, TextScreen::kPages));
        break;
      case 8:
        if (draw(0, 20) == 0) s.Clear(7, 1);
        break;
      default:
        if (draw(0, 40) == 0) s.SetRows(draw(0, 2) == 0 ? 43 : 25);
        break;
    }
    ExpectBoundsHold(s, step);
  }
}

TEST(TextScreenTest, ScrollUpMovesTheRowsAboveTheLastOneUp) {
  TextScreen s;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= TextScreen::kCols; ++c)
      s.Put(r, c, Cell{static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r % 16), static_cast<uint8_t>(c % 8)});
  const TextScreen before = s;
  s.ScrollUp(24, Cell{' ', 14, 1});
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell expected = r < 24 ? before.At(r + 1, c) : r == 24 ? Cell{' ', 14, 1} : before.At(r, c);
      ASSERT_TRUE(s.At(r, c) == expected) << r << "," << c;
    }
  EXPECT_EQ(s.WrittenLength(24), 0);
  EXPECT_EQ(s.WrittenLength(25), TextScreen::kCols);
  EXPECT_GT(s.Version(), before.Version());
  const TextScreen unchanged = s;
  s.ScrollUp(0, Cell{});  // outside the screen: nothing moves
  s.ScrollUp(26, Cell{});
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.At(r, 5).ch, unchanged.At(r, 5).ch);
}

TEST(TextScreenTest, SavedPagesComeBackWithTheirRowsAndAResetForgetsThem) {
  TextScreen s;
  s.PutText(3, 70, "0123456789", 10, 7, 0);
  s.CopyToPage(2);
  s.Clear(7, 0);
  EXPECT_EQ(s.WrittenLength(3), 0);
  s.CopyFromPage(2);
  EXPECT_EQ(s.At(3, 79).ch, '9');
  EXPECT_EQ(s.WrittenLength(3), 79);  // (the 10th character fell past the last column)
  const uint64_t version = s.Version();
  s.SetCursor(4, 9);
  s.SetCursorVisible(false);
  s.Reset();
  EXPECT_EQ(s.Rows(), 25);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_GT(s.Version(), version);
  EXPECT_EQ(s.At(3, 79).ch, ' ');
  s.PutText(1, 1, "x", 1, 7, 0);
  s.CopyFromPage(2);  // no saved page after a reset: a cleared screen
  EXPECT_EQ(s.At(1, 1).ch, ' ');
  EXPECT_EQ(s.At(3, 79).ch, ' ');
}

}  // namespace
