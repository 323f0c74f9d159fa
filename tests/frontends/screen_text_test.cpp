// The screen as UTF-8 text: rows to their last character that does not show as a blank, the empty
// rows at the bottom left out when asked, a heading line first. Checked against the plain way of
// making it (every cell converted on its own, the blanks trimmed afterwards).
#include "frontends/screen_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/text_screen.h"

namespace {

using platform::Cell;
using platform::TextScreen;

// The plain text of `screen`: each row's bytes converted, the characters that show as blanks
// (code page 437 bytes 0 and 32) trimmed at the end; the empty bottom rows dropped when asked.
std::string PlainText(const std::string& heading, const TextScreen& screen, bool dropEmptyTail) {
  std::vector<std::string> rows;
  for (int r = 1; r <= screen.Rows(); ++r) {
    std::string bytes;
    for (int c = 1; c <= TextScreen::kCols; ++c) bytes += static_cast<char>(screen.At(r, c).ch);
    const size_t shown = bytes.find_last_not_of(std::string(" \0", 2));
    rows.push_back(shown == std::string::npos ? "" : platform::Cp437ToUtf8(bytes.substr(0, shown + 1)));
  }
  while (dropEmptyTail && !rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text = heading.empty() ? "" : platform::Cp437ToUtf8(heading) + "\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(ScreenTextTest, GivesWhatConvertingCellByCellGives) {
  std::mt19937 random(7);
  auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  struct Case {
    const char* what;
    int rows;
    const char* heading;
  };
  const Case cases[] = {
      {"25 rows", 25, "--- Position 1: Digital modulator ---"},
      {"43 rows, a heading with box and accented bytes", 43, "\xDA\xC4\xBF \x82t\x82 \xE6s \xFF\x01"},
      {"60 rows, no heading", 60, ""},
  };
  for (const Case& c : cases) {
    for (int trial = 0; trial < 30; ++trial) {
      SCOPED_TRACE(std::string(c.what) + ", trial " + std::to_string(trial));
      TextScreen s;
      s.SetRows(c.rows);
      // Rows of every kind: empty ones (at the bottom too), blanks in colours, bytes 0 and 255,
      // box characters, text reaching the last column.
      for (int r = 1; r <= c.rows; ++r) {
        if (draw(0, 3) == 0 || r > c.rows - trial % 4) continue;
        const int from = draw(1, 80), to = draw(from, 80);
        for (int col = from; col <= to; ++col) {
          const int kind = draw(0, 5);
          const uint8_t ch = kind == 0 ? 0 : kind == 1 ? ' ' : kind == 2 ? 0xFF : static_cast<uint8_t>(draw(1, 255));
          s.Put(r, col, Cell{ch, static_cast<uint8_t>(draw(0, 31)), static_cast<uint8_t>(draw(0, 7))});
        }
      }
      for (bool drop : {true, false}) {
        EXPECT_EQ(frontends::HeadedScreenText(c.heading, s, drop), PlainText(c.heading, s, drop));
        EXPECT_EQ(frontends::ScreenText(s, drop), PlainText("", s, drop));
      }
      for (int r = 0; r <= c.rows + 1; r += 7) {
        const std::string all = PlainText("", s, false);
        if (r < 1 || r > c.rows) {
          EXPECT_EQ(frontends::RowText(s, r), "");
          continue;
        }
        size_t begin = 0;
        for (int k = 1; k < r; ++k) begin = all.find('\n', begin) + 1;
        EXPECT_EQ(frontends::RowText(s, r), all.substr(begin, all.find('\n', begin) - begin));
      }
    }
  }
}

TEST(ScreenTextTest, ABlankScreenGivesEmptyRowsOrNothing) {
  TextScreen s;
  s.Clear(14, 1);
  EXPECT_EQ(frontends::ScreenText(s, true), "");
  EXPECT_EQ(frontends::ScreenText(s, false), std::string(25, '\n'));
  EXPECT_EQ(frontends::HeadedScreenText("--- Key wait ---", s, true), "--- Key wait ---\n");
}

}  // namespace
