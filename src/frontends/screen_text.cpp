#include "frontends/screen_text.h"

#include <cstdint>
#include <cstring>
#include <vector>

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
int ShownLength(const platform::TextScreen& screen, int row, const Utf8Cells& t = Utf8Table()) {
  const bool* blank = t.blank;
  const platform::Cell* cells = screen.RowCells(row);
  int last = cells ? screen.WrittenLength(row) : 0;  // (only ' ' after it)
  while (last >= 1 && blank[cells[last - 1].ch]) --last;
  return last;
}

// The UTF-8 bytes of the code page 437 characters ch(0..count) written at `out`, which has room
// for 3 bytes more than they take (every character is copied as 4 bytes, the pointer moved by its
// length); returns the end of what was written.
template <typename Char>
char* WriteUtf8(char* out, const Utf8Cells& t, int count, Char ch) {
  for (int k = 0; k < count; ++k) {
    const uint8_t c = ch(k);
    std::memcpy(out, t.bytes[c], 4);
    out += t.length[c];
  }
  return out;
}

// The first `shown` cells of a row as WriteUtf8 writes them.
char* WriteCells(char* out, const platform::Cell* cells, int shown, const Utf8Cells& t = Utf8Table()) {
  return WriteUtf8(out, t, shown, [cells](int col) { return cells[col].ch; });
}

// Row `row` as UTF-8, trailing blanks removed, appended to `out`.
void AppendRow(std::string& out, const platform::TextScreen& screen, int row) {
  char buffer[platform::TextScreen::kCols * 4 + 4];
  const size_t used = static_cast<size_t>(WriteCells(buffer, screen.RowCells(row), ShownLength(screen, row)) - buffer);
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
  return HeadedScreenText("", screen, dropEmptyTail);
}

std::string HeadedScreenText(const std::string& heading, const platform::TextScreen& screen, bool dropEmptyTail) {
  const Utf8Cells& t = Utf8Table();
  const int rows = screen.Rows();
  std::vector<int> shown(static_cast<size_t>(rows > 0 ? rows : 0));
  int kept = 0, cells = 0;  // rows written, and the cells shown on them
  for (int row = 1; row <= rows; ++row) {
    const int length = ShownLength(screen, row, t);
    shown[static_cast<size_t>(row - 1)] = length;
    cells += length;
    if (length > 0 || !dropEmptyTail) kept = row;
  }
  // At most 4 bytes a character and a line end a line, and the 3 bytes of room the last copy may use.
  const size_t headingBytes = heading.empty() ? 0 : heading.size() * 4 + 1;
  std::string out(headingBytes + static_cast<size_t>(cells) * 4 + static_cast<size_t>(kept) + 3, '\0');
  char* end = out.data();
  if (!heading.empty()) {
    const int count = static_cast<int>(heading.size());
    end = WriteUtf8(end, t, count, [&heading](int k) { return static_cast<uint8_t>(heading[k]); });
    *end++ = '\n';
  }
  for (int row = 1; row <= kept; ++row) {
    end = WriteCells(end, screen.RowCells(row), shown[static_cast<size_t>(row - 1)], t);
    *end++ = '\n';
  }
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

}  // namespace frontends
