#include "frontends/terminal/terminal_painter.h"

#include <curses.h>

#include "frontends/terminal/terminal_palette.h"
#include "platform/cp437.h"

namespace frontends {

namespace {

int colourCount = 0;       // 0: no colours (monochrome attributes only)
bool brightPairs = false;  // pairs exist for all 16 foregrounds

int PairFor(int fg, int bg) { return 1 + (brightPairs ? (fg & 15) : (fg & 7)) * 8 + (bg & 7); }

}  // namespace

void InitTerminalColours() {
  colourCount = 0;
  if (!has_colors() || start_color() == ERR) return;
  colourCount = COLORS;
  brightPairs = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
  int foregrounds = brightPairs ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      init_pair(static_cast<short>(PairFor(fg, bg)), static_cast<short>(ColourFor(fg, colourCount).index),
                static_cast<short>(ColourFor(bg, colourCount).index));
}

void PaintCell(int y, int x, char32_t ch, int fg, int bg) {
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (fg >= 16) attr |= A_BLINK;
  fg &= 15;
  if (colourCount > 0) {
    pair = static_cast<short>(PairFor(fg, bg));
    if (!brightPairs && ColourFor(fg, colourCount).bold) attr |= A_BOLD;
  } else {
    if (bg != 0) attr |= A_REVERSE;
    if (fg >= 8) attr |= A_BOLD;
  }
  wchar_t w[2] = {static_cast<wchar_t>(ch), 0};
  cchar_t cc;
  setcchar(&cc, w, attr, pair, nullptr);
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
  size_t pos = 0;
  for (int i = 0; i < width; ++i)
    PaintCell(y, x + i, pos < text.size() ? platform::DecodeUtf8(text, pos) : U' ', fg, bg);
}

}  // namespace frontends
