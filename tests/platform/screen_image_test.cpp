#include "platform/screen_image.h"

#include <gtest/gtest.h>

#include "platform/bitmap_font.h"
#include "platform/graphics_fixture.h"

namespace {

using platform::Cell;

using ScreenImageTest = GraphicsFixture;

TEST_F(ScreenImageTest, TextCellsDrawOverTheGraphicsInTheModesCellSize) {
  struct Case {
    int mode, cw, ch;
  };
  for (const Case& c : {Case{2, 8, 8}, Case{3, 9, 14}, Case{4, 8, 16}, Case{9, 8, 8}, Case{11, 8, 8}}) {
    SCOPED_TRACE(c.mode);
    platform::Framebuffer& g = platform::Graphics();
    ASSERT_TRUE(g.SetMode(c.mode));
    g.FillBox(0, 0, g.Width() - 1, g.Height() - 1, 1);  // blue everywhere
    platform::TextScreen& t = platform::Text();
    t.Put(2, 3, Cell{0xDB, 14, 0});  // a full block in yellow
    t.Put(2, 5, Cell{'A', 15, 0});   // a letter on black: the graphics show between its strokes
    t.Put(2, 7, Cell{' ', 7, 4});    // a blank lets the graphics through, whatever its background
    t.Put(2, 9, Cell{'.', 15, 4});   // a non-blank cell with a background paints it
    const platform::IndexedImage img = platform::ComposeScreen(g, t);
    ASSERT_EQ(img.width, g.Width());
    ASSERT_EQ(img.height, g.Height());
    const int y0 = c.ch;  // row 2
    EXPECT_EQ(img.At(2 * c.cw, y0), 14);
    EXPECT_EQ(img.At(3 * c.cw - 1, y0 + c.ch - 1), 14);
    EXPECT_EQ(img.At(3 * c.cw, y0), 1);
    const platform::BitmapFont& font = platform::FontForCell(c.cw, c.ch);
    int lit = 0, through = 0;
    for (int y = 0; y < c.ch; ++y)
      for (int x = 0; x < c.cw; ++x) {
        const uint8_t p = img.At(4 * c.cw + x, y0 + y);
        EXPECT_EQ(p, font.Lit('A', x, y) ? 15 : 1);
        lit += p == 15;
        through += p == 1;
      }
    EXPECT_GT(lit, 0);
    EXPECT_GT(through, 0);
    EXPECT_EQ(img.At(6 * c.cw + 1, y0 + 1), 1);
    EXPECT_EQ(img.At(8 * c.cw, y0), 4);   // top-left corner of '.', an unlit pixel
    EXPECT_EQ(g.Pixel(2 * c.cw, y0), 1);  // the framebuffer itself is untouched
  }
}

TEST_F(ScreenImageTest, TextModeRendersEveryCellInItsColours) {
  platform::TextScreen& t = platform::Text();
  t.Put(1, 1, Cell{'H', 15 + 16, 2});  // blinking: shown steadily
  t.SetCursor(5, 5);
  const platform::IndexedImage img = platform::ComposeCurrentScreen();
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 400);
  const platform::BitmapFont& font = platform::FontForCell(8, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(img.At(x, y), font.Lit('H', x, y) ? 15 : 2) << x << "," << y;
  // The cursor is not drawn: its cell stays background.
  for (int y = 64; y < 80; ++y)
    for (int x = 32; x < 40; ++x) EXPECT_EQ(img.At(x, y), 0);
}

// A monitor's look: blinking cells in their hidden phase show only their background, the visible
// cursor covers two scan lines of its cell in the cell's colour; graphics modes have neither.
TEST_F(ScreenImageTest, LookHidesBlinkingTextAndDrawsTheCursorInTextModeOnly) {
  platform::TextScreen& t = platform::Text();
  t.Put(1, 1, Cell{'H', 15 + 16, 2});
  t.Put(1, 2, Cell{'I', 14, 2});
  t.Put(5, 5, Cell{'x', 12, 1});
  t.SetCursor(5, 5);
  t.SetCursorVisible(true);
  const platform::BitmapFont& font = platform::FontForCell(8, 16);
  struct Case {
    bool blinkHidden, cursorShown, cursorVisible;
  };
  for (const Case& c :
       {Case{false, false, true}, Case{true, false, true}, Case{false, true, true}, Case{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.blinkHidden) + std::to_string(c.cursorShown) + std::to_string(c.cursorVisible));
    t.SetCursorVisible(c.cursorVisible);
    const platform::IndexedImage img =
        platform::ComposeScreen(platform::Graphics(), t, platform::ScreenLook{c.blinkHidden, c.cursorShown});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(img.At(x, y), font.Lit('H', x, y) && !c.blinkHidden ? 15 : 2);
        EXPECT_EQ(img.At(8 + x, y), font.Lit('I', x, y) ? 14 : 2) << "steady text is always shown";
        const bool underline =
            c.cursorShown && c.cursorVisible && y >= platform::kCursorFirstLine && y <= platform::kCursorLastLine;
        EXPECT_EQ(img.At(32 + x, 64 + y), underline || font.Lit('x', x, y) ? 12 : 1);
      }
  }
  ASSERT_TRUE(platform::Graphics().SetMode(11));
  t.Put(1, 1, Cell{'H', 15 + 16, 2});
  t.SetCursor(5, 5);
  const platform::IndexedImage img = platform::ComposeScreen(platform::Graphics(), t, platform::ScreenLook{true, true});
  const platform::BitmapFont& small = platform::FontForCell(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(img.At(x, y), small.Lit('H', x, y) ? 15 : 2) << "blinking text stays";
      EXPECT_EQ(img.At(32 + x, 32 + y), 0) << "no cursor over the graphics";
    }
}

}  // namespace
