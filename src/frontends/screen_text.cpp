#include "frontends/screen_text.h"

#include "platform/cp437.h"

namespace frontends {

std::string RowText(const platform::TextScreen& screen, int row) {
  int last = platform::TextScreen::kCols;
  while (last >= 1 && platform::Cp437ToUnicode(screen.At(row, last).ch) == U' ') --last;
  std::string out;
  for (int col = 1; col <= last; ++col) platform::AppendUtf8(out, platform::Cp437ToUnicode(screen.At(row, col).ch));
  return out;
}

std::string RowAttributes(const platform::TextScreen& screen, int row) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int col = 1; col <= platform::TextScreen::kCols; ++col) {
    const platform::Cell& c = screen.At(row, col);
    int high = (c.bg & 7) | (c.fg >= 16 ? 8 : 0);
    out += kHex[high];
    out += kHex[c.fg & 15];
  }
  return out;
}

std::string ScreenText(const platform::TextScreen& screen, bool dropEmptyTail) {
  int rows = screen.Rows();
  if (dropEmptyTail)
    while (rows >= 1 && RowText(screen, rows).empty()) --rows;
  std::string out;
  for (int row = 1; row <= rows; ++row) out += RowText(screen, row) + "\n";
  return out;
}

}  // namespace frontends
