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

}  // namespace platform
