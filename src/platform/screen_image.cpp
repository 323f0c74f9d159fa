#include "platform/screen_image.h"

#include <algorithm>
#include <array>

#include "platform/bitmap_font.h"

namespace platform {

namespace {

bool IsBlankCell(const Cell& c) { return c.ch == ' ' || c.ch == 0 || c.ch == 255; }

// The rows of the glyphs a picture draws (bit 15 the leftmost pixel), read from the font once for
// each glyph rather than a pixel at a time for every cell that shows it.
class GlyphRows {
 public:
  explicit GlyphRows(const BitmapFont& font) : font_(font) {}
  const BitmapFont& Font() const { return font_; }
  const uint16_t* Of(uint8_t ch) {
    uint16_t* rows = rows_.data() + static_cast<size_t>(ch) * kMaxHeight;
    if (!made_[ch]) {
      for (int y = 0; y < font_.Height(); ++y) {
        unsigned row = 0;
        for (int x = 0; x < font_.Width(); ++x)
          if (font_.Lit(ch, x, y)) row |= 1u << (15 - x);
        rows[y] = static_cast<uint16_t>(row);
      }
      made_[ch] = true;
    }
    return rows;
  }

 private:
  static constexpr size_t kMaxHeight = 32;  // glyphs are at most 16 x 32
  const BitmapFont& font_;
  std::array<bool, 256> made_{};
  std::array<uint16_t, 256 * kMaxHeight> rows_{};
};

// Draws one text cell with its top-left pixel at (x0, y0); `opaque` paints a black background too,
// `hidden` leaves the glyph out (blinking text in its hidden phase).
void DrawCell(IndexedImage& img, GlyphRows& glyphs, const Cell& cell, int x0, int y0, bool opaque,
              bool hidden = false) {
  const auto fg = static_cast<uint8_t>(cell.fg & 15), bg = static_cast<uint8_t>(cell.bg & 7);
  const bool paintBack = opaque || bg != 0;
  const int width = glyphs.Font().Width(), height = glyphs.Font().Height();
  const int xBegin = std::max(0, -x0), xEnd = std::min(width, img.width - x0);
  const int yBegin = std::max(0, -y0), yEnd = std::min(height, img.height - y0);
  const uint16_t* rows = hidden ? nullptr : glyphs.Of(cell.ch);
  for (int y = yBegin; y < yEnd; ++y) {
    const unsigned row = hidden ? 0u : rows[y];
    uint8_t* line = img.pixels.data() + static_cast<size_t>(y0 + y) * static_cast<size_t>(img.width);
    for (int x = xBegin; x < xEnd; ++x) {
      uint8_t& p = line[x0 + x];
      if ((row >> (15 - x)) & 1u)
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
    GlyphRows glyphs(FontForCell(fb.CellWidth(), fb.CellHeight()));
    for (int r = 1; r <= text.Rows(); ++r) {
      for (int c = 1; c <= TextScreen::kCols; ++c) {
        const Cell& cell = text.At(r, c);
        if (!IsBlankCell(cell)) DrawCell(img, glyphs, cell, (c - 1) * fb.CellWidth(), (r - 1) * fb.CellHeight(), false);
      }
    }
    return;
  }
  const BitmapFont& font = FontForCell(8, 16);
  GlyphRows glyphs(font);
  img.width = TextScreen::kCols * font.Width();
  img.height = text.Rows() * font.Height();
  img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), 0);
  for (int r = 1; r <= text.Rows(); ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = text.At(r, c);
      DrawCell(img, glyphs, cell, (c - 1) * font.Width(), (r - 1) * font.Height(), true,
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
