#include "frontends/screen_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace frontends {

namespace {

// The UTF-8 bytes of every code page 437 character, and whether it shows as a blank.
struct Utf8Cells {
  char bytes[256][4];
  uint8_t length[256];
  bool blank[256];
};

const Utf8Cells& Utf8Table() {
  static const Utf8Cells table = [] {
    Utf8Cells t{};
    for (int ch = 0; ch < 256; ++ch) {
      std::string text;
      platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<uint8_t>(ch)));
      t.length[ch] = static_cast<uint8_t>(text.copy(t.bytes[ch], sizeof t.bytes[ch]));
      t.blank[ch] = platform::Cp437ToUnicode(static_cast<uint8_t>(ch)) == U' ';
    }
    return t;
  }();
  return table;
}

// The number of cells of row `row` up to its last one that is not blank (0 for a blank row or
// one outside the screen).
int ShownLength(const platform::TextScreen& screen, int row) {
  const bool* blank = Utf8Table().blank;
  const platform::Cell* cells = screen.RowCells(row);
  int last = cells ? platform::TextScreen::kCols : 0;
  while (last >= 1 && blank[cells[last - 1].ch]) --last;
  return last;
}

// Row `row` as UTF-8, trailing blanks removed, appended to `out`.
void AppendRow(std::string& out, const platform::TextScreen& screen, int row) {
  const Utf8Cells& t = Utf8Table();
  const int shown = ShownLength(screen, row);
  const platform::Cell* cells = screen.RowCells(row);
  char buffer[platform::TextScreen::kCols * 4];
  size_t used = 0;
  for (int col = 0; col < shown; ++col) {
    const uint8_t ch = cells[col].ch;
    for (int b = 0; b < t.length[ch]; ++b) buffer[used++] = t.bytes[ch][b];
  }
  out.append(buffer, used);
}

}  // namespace

std::string RowText(const platform::TextScreen& screen, int row) {
  std::string out;
  AppendRow(out, screen, row);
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
    while (rows >= 1 && ShownLength(screen, rows) == 0) --rows;
  std::string out;
  out.reserve(static_cast<size_t>(rows) * 40);
  for (int row = 1; row <= rows; ++row) {
    AppendRow(out, screen, row);
    out += '\n';
  }
  return out;
}

}  // namespace frontends
