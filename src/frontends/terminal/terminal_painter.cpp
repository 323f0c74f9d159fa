/*
 * Turns PC characters and colours into curses cells. InitTerminalColours stores the terminal's
 * colour and pair counts and defines the pairs; PaintCell hands the same two counts to LookFor, so
 * a pair number means the same colours in both places. The text, grid and string painters all go
 * through PaintCell. They only change the curses window, so nothing appears until the caller
 * refreshes it.
 */
#include "frontends/terminal/terminal_painter.h"

#include <curses.h>

#include "frontends/terminal/terminal_palette.h"
#include "platform/cp437.h"

namespace frontends {

namespace {

int colourCount = 0;  // 0: no colours (monochrome attributes only)
int pairCount = 0;

}  // namespace

void InitTerminalColours() {
  colourCount = pairCount = 0;
  if (!has_colors() || start_color() == ERR) return;
  colourCount = COLORS;
  pairCount = COLOR_PAIRS;
  const int shown = colourCount >= 256 || BrightPairs(colourCount, pairCount) ? colourCount : 8;
  // 256 colours with 256 pairs give 16 foregrounds and pairs 1 to 128; 8 colours with 64 pairs
  // give 8 foregrounds and pairs 1 to 63.
  for (int fg = 0; fg < (BrightPairs(colourCount, pairCount) ? 16 : 8); ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      const int pair = PairFor(fg, bg, colourCount, pairCount);
      // Pair 0 is the terminal's default and init_pair cannot set it.
      if (pair > 0)
        init_pair(static_cast<short>(pair), static_cast<short>(ColourFor(fg, shown).index),
                  static_cast<short>(ColourFor(bg, shown).index));
    }
}

void PaintCell(int y, int x, char32_t ch, int fg, int bg) {
  const CellLook look = LookFor(fg, bg, colourCount, pairCount);
  attr_t attr = A_NORMAL;
  if (look.blink) attr |= A_BLINK;
  if (look.bold) attr |= A_BOLD;
  if (look.reverse) attr |= A_REVERSE;
  wchar_t w[2] = {static_cast<wchar_t>(look.blank ? U' ' : ch), 0};
  cchar_t cc;
  setcchar(&cc, w, attr, static_cast<short>(look.pair), nullptr);
  mvadd_wch(y, x, &cc);
}

void PaintText(const platform::TextScreen& text, int top, int left) {
  for (int row = 1; row <= text.Rows(); ++row)
    for (int col = 1; col <= platform::TextScreen::kCols; ++col) {
      const platform::Cell& c = text.At(row, col);
      PaintCell(top + row - 1, left + col - 1, platform::Cp437ToUnicode(c.ch), c.fg, c.bg);
    }
}

void PaintGrid(const platform::TermGrid& grid, int top, int left) {
  for (int row = 0; row < grid.rows; ++row)
    for (int col = 0; col < grid.cols; ++col) {
      const platform::TermCell& c = grid.At(col, row);
      PaintCell(top + row, left + col, c.ch, c.fg, c.bg);
    }
}

void PaintString(int y, int x, const std::string& text, int width, int fg, int bg) {
  // pos counts bytes and is moved on by DecodeUtf8, while i counts cells.
  size_t pos = 0;
  for (int i = 0; i < width; ++i)
    PaintCell(y, x + i, pos < text.size() ? platform::DecodeUtf8(text, pos) : U' ', fg, bg);
}

}  // namespace frontends
