#include "platform/text_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
using std::size_t;

namespace platform {

namespace {
const Cell kBlank{};

// Every cell of cells[0..n) set to `c`: one cell, then the part done copied onto the rest in
// doubling blocks (a fill cell by cell of a three-byte cell is several times slower, and the screen
// is cleared at every module and every mode switch).
void Fill(Cell* cells, size_t n, Cell c) {
  if (n == 0) return;
  cells[0] = c;
  for (size_t done = 1; done < n;) {
    const size_t count = std::min(done, n - done);
    std::memcpy(cells + done, cells, count * sizeof(Cell));
    done += count;
  }
}
}  // namespace

TextScreen::TextScreen() { SetRows(25); }

void TextScreen::SetRows(int rows) {
  rows_ = rows;
  cells_.resize(static_cast<size_t>(rows_ * kCols));
  Fill(cells_.data(), cells_.size(), Cell{});
  written_.assign(static_cast<size_t>(rows_), 0);
  cursorRow_ = cursorCol_ = 1;
  ++version_;
}

const Cell& TextScreen::At(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > kCols) return kBlank;
  return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)];
}

void TextScreen::Put(int row, int col, Cell c) {
  if (row < 1 || row > rows_ || col < 1 || col > kCols) return;
  cells_[static_cast<size_t>((row - 1) * kCols + col - 1)] = c;
  Written(row, col);
  ++version_;
}

void TextScreen::PutText(int row, int col, const char* text, int count, uint8_t fg, uint8_t bg) {
  if (row < 1 || row > rows_) return;
  Cell* cells = &cells_[static_cast<size_t>((row - 1) * kCols)];
  // Only the characters k with 1 <= col + k <= kCols land on the row.
  const int64_t c = col;
  const int64_t first = std::max<int64_t>(0, 1 - c), end = std::min<int64_t>(count, kCols + 1 - c);
  for (int64_t k = first; k < end; ++k) cells[c + k - 1] = Cell{static_cast<uint8_t>(text[k]), fg, bg};
  if (end > first) Written(row, static_cast<int>(c + end - 1));
  ++version_;
}

void TextScreen::Clear(uint8_t fg, uint8_t bg) {
  Fill(cells_.data(), cells_.size(), Cell{' ', fg, bg});
  std::fill(written_.begin(), written_.end(), 0);
  ++version_;
}

void TextScreen::ScrollUp(int last, Cell blank) {
  if (last < 1 || last > rows_) return;
  Cell* cells = cells_.data();
  std::memmove(cells, cells + kCols, static_cast<size_t>((last - 1) * kCols) * sizeof(Cell));
  Fill(cells + static_cast<size_t>((last - 1) * kCols), kCols, blank);
  std::memmove(written_.data(), written_.data() + 1, static_cast<size_t>(last - 1));
  written_[static_cast<size_t>(last - 1)] = blank.ch == ' ' ? 0 : kCols;
  ++version_;
}

void TextScreen::Reset() {
  SetRows(25);
  cursorVisible_ = true;
  for (Page& p : pages_) {
    p.cells.clear();  // (its memory kept for the next save)
    p.written.clear();
  }
}

void TextScreen::CopyToPage(int page) {
  if (page < 1 || page >= kPages) return;
  Page& p = pages_[static_cast<size_t>(page)];
  p.cells = cells_;
  p.written = written_;
}

void TextScreen::CopyFromPage(int page) {
  if (page < 1 || page >= kPages) return;
  const Page& p = pages_[static_cast<size_t>(page)];
  if (p.cells.empty()) {
    Clear(7, 0);
    return;
  }
  // A page saved with another number of rows gives the rows both have.
  const size_t n = std::min(cells_.size(), p.cells.size());
  std::memcpy(cells_.data(), p.cells.data(), n * sizeof(Cell));
  std::memcpy(written_.data(), p.written.data(), n / kCols);
  ++version_;
}

}  // namespace platform

namespace platform {
TextScreen& Text() {
  static TextScreen screen;
  return screen;
}

void ResetTextScreen() { Text().Reset(); }
}  // namespace platform
