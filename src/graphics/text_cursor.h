// The text cursor of the plot screen: an underline on the last pixel row of the current text
// cell, drawn over the graphics and removed by putting back the pixels it covered.
#pragma once
#include "platform/framebuffer.h"

// Moves the drawn cursor to the console's text position (absolute pixel coordinates).
// mode 0: first takes the cell at the old position again (a character was just typed there);
// mode 1: puts the old cell back, then moves; mode 2: moves without putting the old cell back.
// shown 1 draws the underline at the new position. ch, cw: cell height and width in pixels.
void TextCursor(int mode, int shown, platform::PixelBlock& buffer, int ch, int cw);
// Forgets the cursor position (tests).
void ResetTextCursor();
