// The graphics screen for a text terminal: the framebuffer scaled to a grid of Unicode braille
// characters (2 x 4 dots per character cell) in colour, with the text rows overlaid as ordinary
// characters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/text_screen.h"

namespace platform {

// One character of the terminal grid: a braille pattern (U+2800 + dot bits) or a blank in the
// colour of its dots, or a character of the text screen in that cell's colours.
struct TermCell {
  char32_t ch = U' ';
  uint8_t fg = 7;     // 0..15
  uint8_t bg = 0;     // 0..7
  bool text = false;  // true for a character of the text screen
  bool operator==(const TermCell& o) const { return ch == o.ch && fg == o.fg && bg == o.bg && text == o.text; }
};

struct TermGrid {
  int cols = 0, rows = 0;
  int rowsLeftOut = 0;  // text rows that found no grid row of their own (a grid shorter than the text)
  std::vector<TermCell> cells;                  // row by row
  const TermCell& At(int col, int row) const {  // 0-based
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)];
  }
};

// Dot bit of the braille dot in column dx (0..1) and row dy (0..3) of a character cell.
uint8_t BrailleDotBit(int dx, int dy);

// Renders the screen on a grid of `cols` x `rows` characters (each at least 1). The pixels are
// spread evenly over the 2·cols x 4·rows dots; a dot is lit when any pixel under it is not black,
// so thin lines survive the scaling. A character with lit dots takes the colour most frequent
// among the non-black pixels under it; one without stays a blank. Non-blank text cells (rows
// 1..Rows(), columns 1..80) then replace the character at their scaled position. Each text row
// goes whole to one grid row: the one under its centre, or, when its pixels straddle two grid
// rows and a line runs through them, the grid row of that line (a graduation's label stays on
// it); when an earlier text row's cells come within a cell of its own there, the row below (else
// above) that is free, so that rows never mix their letters. A row with neither free is left out
// (rowsLeftOut), never merged; the key line (the last row) is placed first and always shows. In
// text mode only the text cells are placed.
TermGrid RenderBraille(const Framebuffer& fb, const TextScreen& text, int cols, int rows);

}  // namespace platform
