// The screen as a person sees it, as one picture of palette colours: what the PNG writer, the
// braille renderer and the sixel encoder show.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/text_screen.h"

namespace platform {

// A picture of colours 0..15 (kPalette), row by row from the top-left.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height
               ? 0
               : pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// How the text screen looks at one moment on a monitor: blinking text in its hidden phase, the
// cursor in its shown phase. The default is the steady look of a printed screen.
struct ScreenLook {
  bool blinkHidden = false;  // blinking cells show only their background
  bool cursorShown = false;  // the text cursor, when visible, underlines its cell
};

// Scan lines of a text cell of height 16 that the cursor covers (the PC's default cursor).
constexpr int kCursorFirstLine = 13, kCursorLastLine = 14;

// In a graphics mode: the framebuffer with the text cells drawn over it in the mode's cell size;
// a blank cell (space, 0 or 255) lets the graphics show through, any other cell paints its
// background when that is not black and its glyph in its foreground. In text mode: the text
// screen rendered with 8 x 16 cells (640 x 400 for 25 rows), every cell in its colours.
// By default blinking text is shown steadily and the cursor is not drawn; with `look`, in text
// mode, blinking cells follow its phase and the cursor covers scan lines kCursorFirstLine to
// kCursorLastLine of its cell in the cell's colour (graphics modes have neither, as on the PC).
IndexedImage ComposeScreen(const Framebuffer& fb, const TextScreen& text, ScreenLook look = ScreenLook());
// The same into `img`, whose memory is reused (a picture composed again and again, as the plot files
// are, then costs no fresh pages).
void ComposeScreenInto(const Framebuffer& fb, const TextScreen& text, IndexedImage& img, ScreenLook look = ScreenLook());
// The current screen: ComposeScreen(Graphics(), Text()).
IndexedImage ComposeCurrentScreen();

// A picture of colours 0..15 two pixels a byte, the first in the high nibble, as 16-colour PNG
// files hold it. Each row is `lead` bytes of 0 (room for a byte a file format puts before each row,
// a PNG row's filter type), then (width + 1) / 2 bytes of pixels; for an odd width the last low
// nibble is 0.
struct PackedImage {
  int width = 0, height = 0;
  std::size_t lead = 0;
  std::vector<uint8_t> bytes;
  std::size_t Stride() const { return lead + static_cast<std::size_t>(width + 1) / 2; }
};

// Packs `img` (width x height pixels at least) into `out`, whose lead is kept and memory reused;
// only the low four bits of a pixel count.
void PackImage(const IndexedImage& img, PackedImage& out);
// The screen ComposeScreenInto composes, made packed (the same as PackImage of it) without the
// picture of a byte a pixel: the framebuffer's pixels packed, then the text cells drawn on the
// packed rows. `out`'s lead is kept and its memory reused.
void ComposeScreenPackedInto(const Framebuffer& fb, const TextScreen& text, PackedImage& out,
                             ScreenLook look = ScreenLook());

}  // namespace platform
