// Painting the virtual screen on a curses screen: colours, the text screen, the braille picture of
// the graphics screen, one-line notes. Only the terminal front end calls these.
#pragma once
#include <string>

#include "platform/braille.h"
#include "platform/text_screen.h"

namespace frontends {

// Sets up the colour pairs for the terminal's colours (call once after the curses screen exists).
void InitTerminalColours();
// Paints one character at terminal row `y`, column `x` (0-based) in PC colours fg (0..15, +16
// blinks) on bg (0..7).
void PaintCell(int y, int x, char32_t ch, int fg, int bg);
// Paints the text screen with its top-left cell at terminal row `top`, column `left`.
void PaintText(const platform::TextScreen& text, int top, int left);
// Paints a braille grid with its top-left character at terminal row `top`, column `left`.
void PaintGrid(const platform::TermGrid& grid, int top, int left);
// Paints the UTF-8 `text` from terminal row `y`, column `x`, at most `width` characters, in PC
// colours fg on bg, padded with blanks to `width`.
void PaintString(int y, int x, const std::string& text, int width, int fg, int bg);

}  // namespace frontends
