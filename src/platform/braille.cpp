#include "platform/braille.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace platform {

uint8_t BrailleDotBit(int dx, int dy) {
  static const uint8_t kBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  return dx < 0 || dx > 1 || dy < 0 || dy > 3 ? 0 : kBits[dx][dy];
}

namespace {

// First and last source pixel of dot `i` of `dots` spread over `pixels` (at least one pixel).
void DotSpan(int i, int dots, int pixels, int& first, int& last) {
  first = static_cast<int>(static_cast<int64_t>(i) * pixels / dots);
  last = std::max(first, static_cast<int>(static_cast<int64_t>(i + 1) * pixels / dots) - 1);
  last = std::min(last, pixels - 1);
}

void DrawDots(const Framebuffer& fb, TermGrid& grid) {
  const int w = fb.Width(), h = fb.Height();
  const int dotCols = 2 * grid.cols, dotRows = 4 * grid.rows;
  const std::vector<uint8_t>& px = fb.Pixels();
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.cols; ++c) {
      std::array<int, 16> count{};
      uint8_t bits = 0;
      for (int dy = 0; dy < 4; ++dy) {
        int y0, y1;
        DotSpan(4 * r + dy, dotRows, h, y0, y1);
        for (int dx = 0; dx < 2; ++dx) {
          int x0, x1;
          DotSpan(2 * c + dx, dotCols, w, x0, x1);
          bool lit = false;
          for (int y = y0; y <= y1; ++y) {
            const uint8_t* row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = x0; x <= x1; ++x) {
              if (row[x]) {
                lit = true;
                ++count[row[x] & 15];
              }
            }
          }
          if (lit) bits = static_cast<uint8_t>(bits | BrailleDotBit(dx, dy));
        }
      }
      if (!bits) continue;
      TermCell& cell = grid.cells[static_cast<size_t>(r) * static_cast<size_t>(grid.cols) + static_cast<size_t>(c)];
      cell.ch = 0x2800 + bits;
      cell.fg = static_cast<uint8_t>(std::max_element(count.begin() + 1, count.end()) - count.begin());
      cell.bg = 0;
    }
  }
}

}  // namespace

TermGrid RenderBraille(const Framebuffer& fb, const TextScreen& text, int cols, int rows) {
  TermGrid grid;
  grid.cols = std::max(cols, 1);
  grid.rows = std::max(rows, 1);
  grid.cells.assign(static_cast<size_t>(grid.cols) * static_cast<size_t>(grid.rows), TermCell{});
  if (fb.IsGraphics() && !fb.Pixels().empty()) DrawDots(fb, grid);

  // A text row goes to the grid row under its centre; when more text rows than grid rows share a
  // grid row, a character already placed there pushes the later one a row down if that is free.
  // A word keeps its letters together even where the grid is wider than 80 columns, and the few
  // blanks between the words of one line are text too, so that a line such as the plot's key line
  // reads as words rather than letters among dots.
  constexpr int kWordGap = 4;
  const auto blank = [](const Cell& t) { return t.ch == ' ' || t.ch == 0 || t.ch == 255; };
  const auto gridCol = [&](int col) {
    return static_cast<int>(static_cast<int64_t>(col - 1) * grid.cols / TextScreen::kCols);
  };
  const auto cellAt = [&](int row, int col) -> TermCell& {
    return grid.cells[static_cast<size_t>(row) * static_cast<size_t>(grid.cols) + static_cast<size_t>(col)];
  };
  const int textRows = text.Rows();
  for (int r = 1; r <= textRows; ++r) {
    const int gr =
        static_cast<int>((2 * static_cast<int64_t>(r) - 1) * grid.rows / (2 * static_cast<int64_t>(textRows)));
    int lastText = 0;  // text column of the last character placed on this row (0: none yet)
    int lastCol = -1;  // its grid column
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& t = text.At(r, c);
      if (blank(t)) continue;
      int gc = c == lastText + 1 ? lastCol + 1 : std::max(gridCol(c), lastCol + 1);
      gc = std::min(gc, grid.cols - 1);
      if (lastText > 0 && c - lastText - 1 <= kWordGap)
        for (int g = lastCol + 1; g < gc; ++g)
          if (!cellAt(gr, g).text)
            cellAt(gr, g) = TermCell{U' ', static_cast<uint8_t>(t.fg & 15), static_cast<uint8_t>(t.bg & 7), true};
      const bool taken = cellAt(gr, gc).text && gc != lastCol;  // by an earlier text row sharing this grid row
      const int row = taken && gr + 1 < grid.rows && !cellAt(gr + 1, gc).text ? gr + 1 : gr;
      cellAt(row, gc) =
          TermCell{Cp437ToUnicode(t.ch), static_cast<uint8_t>(t.fg & 15), static_cast<uint8_t>(t.bg & 7), true};
      lastText = c;
      lastCol = gc;
    }
  }
  return grid;
}

}  // namespace platform
