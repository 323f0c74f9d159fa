/*
 * Draws a cursor underline by saving the pixels of a text cell first and putting them back when
 * the cursor leaves. The caller keeps the saved block while this code keeps its position, so every
 * call must pass the same buffer.
 */
#include "graphics/text_cursor.h"

#include "state/state.h"
#include "ui/console.h"

namespace {

struct CursorPixels {
  int x = 0, y = 0;    // cell of the cursor
  int xp = 0, yp = 0;  // cell where it was drawn last
};
CursorPixels cursor;

}  // namespace

void TextCursor(int mode, int shown, platform::PixelBlock& buffer, int ch, int cw) {
  platform::Framebuffer& fb = platform::Graphics();
  int c = (S.ScreenMode == 3 && CsrLin() == 25) ? 3 : 1;
  if (mode == 0) buffer = fb.Get(cursor.x, cursor.y, cursor.x + cw - 1, cursor.y + ch - c);
  cursor.x = (Pos() - 1) * cw;
  cursor.y = (CsrLin() - 1) * ch;
  if (mode != 2) fb.Put(cursor.xp, cursor.yp, buffer);
  cursor.xp = cursor.x;
  cursor.yp = cursor.y;
  // Taken before the underline is drawn, otherwise putting the block back would leave the line on
  // the screen.
  buffer = fb.Get(cursor.x, cursor.y, cursor.x + cw - 1, cursor.y + ch - c);
  if (shown == 1) {
    int line = cursor.y + ch - c;
    fb.Line(cursor.x, line, cursor.x + cw - 1, line, platform::kDefaultGraphicsColour);
  }
}

void ResetTextCursor() { cursor = CursorPixels(); }
