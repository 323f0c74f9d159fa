#include "platform/text_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
using std::size_t;

namespace platform {

namespace {
const Cell kBlank{};
}

TextScreen::TextScreen() { SetRows(25); }

void TextScreen::SetRows(int rows) {
  rows_ = rows;
  cells_.assign(static_cast<size_t>(rows_ * kCols), Cell{});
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
  ++version_;
}

void TextScreen::PutText(int row, int col, const char* text, int count, uint8_t fg, uint8_t bg) {
  if (row < 1 || row > rows_) return;
  Cell* cells = &cells_[static_cast<size_t>((row - 1) * kCols)];
  for (int k = 0; k < count; ++k)
    if (col + k >= 1 && col + k <= kCols) cells[col + k - 1] = Cell{static_cast<uint8_t>(text[k]), fg, bg};
  ++version_;
}

void TextScreen::Clear(uint8_t fg, uint8_t bg) {
  // One blank cell, then the cleared part copied onto the rest in doubling blocks: a fill cell by
  // cell of a three-byte cell is several times slower, and a run clears the screen at every module.
  const size_t n = cells_.size();
  Cell* cells = cells_.data();
  if (n > 0) cells[0] = Cell{' ', fg, bg};
  for (size_t done = 1; done < n;) {
    const size_t count = std::min(done, n - done);
    std::memcpy(cells + done, cells, count * sizeof(Cell));
    done += count;
  }
  ++version_;
}

void TextScreen::CopyToPage(int page) {
  if (page < 1 || page >= kPages) return;
  pages_[static_cast<size_t>(page)] = cells_;
}

void TextScreen::CopyFromPage(int page) {
  if (page < 1 || page >= kPages) return;
  const auto& p = pages_[static_cast<size_t>(page)];
  if (p.empty()) {
    Clear(7, 0);
    return;
  }
  for (size_t i = 0; i < cells_.size() && i < p.size(); ++i) cells_[i] = p[i];
  ++version_;
}

}  // namespace platform

namespace platform {
TextScreen& Text() {
  static TextScreen screen;
  return screen;
}

void ResetTextScreen() { Text() = TextScreen(); }
}  // namespace platform
