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

// The characters of one text row laid out on grid columns: a word keeps its letters together
// even where the grid is wider than 80 columns, and the few blanks between the words of one line
// are text too (gap cells), so that a line such as the plot's key line reads as words rather than
// letters among dots.
struct PlacedCell {
  int col;
  TermCell cell;
  bool gap;  // a blank between two words: never drawn over another row's text
};

std::vector<PlacedCell> LayOutRow(const TextScreen& text, int r, int gridCols) {
  constexpr int kWordGap = 4;
  const auto blank = [](const Cell& t) { return t.ch == ' ' || t.ch == 0 || t.ch == 255; };
  const auto gridCol = [&](int col) {
    return static_cast<int>(static_cast<int64_t>(col - 1) * gridCols / TextScreen::kCols);
  };
  std::vector<PlacedCell> cells;
  int lastText = 0;  // text column of the last character placed (0: none yet)
  int lastCol = -1;  // its grid column
  for (int c = 1; c <= TextScreen::kCols; ++c) {
    const Cell& t = text.At(r, c);
    if (blank(t)) continue;
    int gc = c == lastText + 1 ? lastCol + 1 : std::max(gridCol(c), lastCol + 1);
    gc = std::min(gc, gridCols - 1);
    const uint8_t fg = static_cast<uint8_t>(t.fg & 15), bg = static_cast<uint8_t>(t.bg & 7);
    if (lastText > 0 && c - lastText - 1 <= kWordGap)
      for (int g = lastCol + 1; g < gc; ++g) cells.push_back({g, TermCell{U' ', fg, bg, true}, true});
    cells.push_back({gc, TermCell{Cp437ToUnicode(t.ch), fg, bg, true}, false});
    lastText = c;
    lastCol = gc;
  }
  return cells;
}

// The grid row whose dots cover pixel row `y` of a screen `height` pixels high.
int GridRowOfPixel(int y, int height, int gridRows) {
  const int dotRows = 4 * gridRows;
  int dot = static_cast<int>(static_cast<int64_t>(y) * dotRows / height);
  while (dot + 1 < dotRows && static_cast<int64_t>(dot + 1) * height / dotRows <= y) ++dot;
  while (dot > 0 && static_cast<int64_t>(dot) * height / dotRows > y) --dot;
  return dot / 4;
}

// The grid row for text row r: the one under the row's centre; but when the row's pixels
// straddle two grid rows and a line runs through them (a graduation and its label), the grid row
// of that line, so that the label stays on it.
int PreferredGridRow(const Framebuffer& fb, int r, int textRows, int gridRows) {
  const int centre =
      static_cast<int>((2 * static_cast<int64_t>(r) - 1) * gridRows / (2 * static_cast<int64_t>(textRows)));
  if (!fb.IsGraphics() || fb.Pixels().empty()) return centre;
  const int w = fb.Width(), h = fb.Height();
  const int y0 = static_cast<int>(static_cast<int64_t>(r - 1) * h / textRows);
  const int y1 = static_cast<int>(static_cast<int64_t>(r) * h / textRows) - 1;
  if (y1 < y0 || GridRowOfPixel(y0, h, gridRows) == GridRowOfPixel(y1, h, gridRows)) return centre;
  int best = -1, most = w / 8;  // a line lights at least an eighth of the width (dotted: a quarter)
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = fb.Pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    const int lit = static_cast<int>(std::count_if(row, row + w, [](uint8_t p) { return p != 0; }));
    if (lit > most) {
      most = lit;
      best = y;
    }
  }
  return best < 0 ? centre : GridRowOfPixel(best, h, gridRows);
}

}  // namespace

TermGrid RenderBraille(const Framebuffer& fb, const TextScreen& text, int cols, int rows) {
  TermGrid grid;
  grid.cols = std::max(cols, 1);
  grid.rows = std::max(rows, 1);
  grid.cells.assign(static_cast<size_t>(grid.cols) * static_cast<size_t>(grid.rows), TermCell{});
  if (fb.IsGraphics() && !fb.Pixels().empty()) DrawDots(fb, grid);

  // Each text row goes whole to one grid row, so that rows never mix their letters: its preferred
  // row, or when an earlier text row's cells there come within a cell of its own, the row below
  // (else above) where they do not; when neither is free the row is left out (counted). The key
  // line, the last row, is placed first, so that it always shows.
  const auto cellAt = [&](int row, int col) -> TermCell& {
    return grid.cells[static_cast<size_t>(row) * static_cast<size_t>(grid.cols) + static_cast<size_t>(col)];
  };
  std::vector<std::vector<bool>> taken(static_cast<size_t>(grid.rows), std::vector<bool>(grid.cols, false));
  const int textRows = text.Rows();
  for (int k = 0; k < textRows; ++k) {
    const int r = k == 0 ? textRows : k;
    const std::vector<PlacedCell> cells = LayOutRow(text, r, grid.cols);
    if (cells.empty()) continue;
    const auto fits = [&](int row) {
      if (row < 0 || row >= grid.rows) return false;
      const std::vector<bool>& used = taken[static_cast<size_t>(row)];
      for (int c = std::max(cells.front().col - 1, 0); c <= std::min(cells.back().col + 1, grid.cols - 1); ++c)
        if (used[static_cast<size_t>(c)]) return false;
      return true;
    };
    const int preferred = PreferredGridRow(fb, r, textRows, grid.rows);
    int row = preferred;
    if (!fits(row)) row = fits(preferred + 1) ? preferred + 1 : fits(preferred - 1) ? preferred - 1 : -1;
    if (row < 0) {
      ++grid.rowsLeftOut;
      continue;
    }
    for (const PlacedCell& p : cells) {
      if (p.gap && cellAt(row, p.col).text) continue;
      cellAt(row, p.col) = p.cell;
      taken[static_cast<size_t>(row)][static_cast<size_t>(p.col)] = true;
    }
  }
  return grid;
}

}  // namespace platform
