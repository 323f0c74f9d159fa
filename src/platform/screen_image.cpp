#include "platform/screen_image.h"

#include <algorithm>

#include "platform/bitmap_font.h"

namespace platform {

namespace {

bool IsBlankCell(const Cell& c) { return c.ch == ' ' || c.ch == 0 || c.ch == 255; }

// Draws one text cell with its top-left pixel at (x0, y0); `opaque` paints a black background too,
// `hidden` leaves the glyph out (blinking text in its hidden phase).
void DrawCell(IndexedImage& img, const BitmapFont& font, const Cell& cell, int x0, int y0, bool opaque,
              bool hidden = false) {
  const auto fg = static_cast<uint8_t>(cell.fg & 15), bg = static_cast<uint8_t>(cell.bg & 7);
  const bool paintBack = opaque || bg != 0;
  for (int y = 0; y < font.Height(); ++y) {
    const int py = y0 + y;
    if (py < 0 || py >= img.height) continue;
    for (int x = 0; x < font.Width(); ++x) {
      const int px = x0 + x;
      if (px < 0 || px >= img.width) continue;
      uint8_t& p = img.pixels[static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px)];
      if (!hidden && font.Lit(cell.ch, x, y))
        p = fg;
      else if (paintBack)
        p = bg;
    }
  }
}

}  // namespace

// The text cursor over the cell it stands on, in the cell's foreground colour.
void DrawCursor(IndexedImage& img, const TextScreen& text, int cellWidth, int cellHeight) {
  const int row = text.CursorRow(), col = text.CursorCol();
  if (!text.CursorVisible() || row < 1 || row > text.Rows() || col < 1 || col > TextScreen::kCols) return;
  const auto fg = static_cast<uint8_t>(text.At(row, col).fg & 15);
  for (int y = kCursorFirstLine; y <= kCursorLastLine && y < cellHeight; ++y) {
    const size_t start = static_cast<size_t>((row - 1) * cellHeight + y) * static_cast<size_t>(img.width) +
                         static_cast<size_t>((col - 1) * cellWidth);
    std::fill_n(img.pixels.begin() + static_cast<std::ptrdiff_t>(start), cellWidth, fg);
  }
}

void ComposeScreenInto(const Framebuffer& fb, const TextScreen& text, IndexedImage& img, ScreenLook look) {
  if (fb.IsGraphics()) {
    img.width = fb.Width();
    img.height = fb.Height();
    img.pixels = fb.Pixels();
    const BitmapFont& font = FontForCell(fb.CellWidth(), fb.CellHeight());
    for (int r = 1; r <= text.Rows(); ++r) {
      for (int c = 1; c <= TextScreen::kCols; ++c) {
        const Cell& cell = text.At(r, c);
        if (!IsBlankCell(cell)) DrawCell(img, font, cell, (c - 1) * fb.CellWidth(), (r - 1) * fb.CellHeight(), false);
      }
    }
    return;
  }
  const BitmapFont& font = FontForCell(8, 16);
  img.width = TextScreen::kCols * font.Width();
  img.height = text.Rows() * font.Height();
  img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), 0);
  for (int r = 1; r <= text.Rows(); ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = text.At(r, c);
      DrawCell(img, font, cell, (c - 1) * font.Width(), (r - 1) * font.Height(), true,
               look.blinkHidden && cell.fg >= 16);
    }
  }
  if (look.cursorShown) DrawCursor(img, text, font.Width(), font.Height());
}

IndexedImage ComposeScreen(const Framebuffer& fb, const TextScreen& text, ScreenLook look) {
  IndexedImage img;
  ComposeScreenInto(fb, text, img, look);
  return img;
}

IndexedImage ComposeCurrentScreen() { return ComposeScreen(Graphics(), Text()); }

}  // namespace platform
