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

// The packed rows made straight from the framebuffer hold the same pixels as the composed picture
// packed by hand, in every mode's cell size (9-pixel cells at odd columns, a last row the screen
// cuts, rows past its bottom), for every glyph, colour and blinking cell, in every look, one packed
// picture reused from a larger screen to a smaller one and back.
TEST_F(ScreenImageTest, PackedComposingGivesTheComposedPicturePacked) {
  const auto packByHand = [](const platform::IndexedImage& img, size_t lead) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < img.height; ++y) {
      bytes.insert(bytes.end(), lead, 0);
      for (int x = 0; x < img.width; x += 2)
        bytes.push_back(static_cast<uint8_t>((img.At(x, y) & 15) << 4 | (x + 1 < img.width ? img.At(x + 1, y) & 15 : 0)));
    }
    return bytes;
  };
  struct Case {
    int mode, textRows, screenRows;  // SetTextRows when textRows > 0; the text screen's rows forced when screenRows > 0
  };
  platform::PackedImage packed;
  for (const Case& c : {Case{11, 0, 0}, Case{3, 0, 0}, Case{0, 0, 0}, Case{9, 0, 0}, Case{9, 0, 60}, Case{2, 0, 0},
                        Case{4, 0, 0}, Case{11, 30, 0}, Case{11, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.textRows) + " " + std::to_string(c.screenRows));
    platform::Framebuffer& g = platform::Graphics();
    ASSERT_TRUE(g.SetMode(c.mode));
    if (c.textRows > 0) {
      ASSERT_TRUE(g.SetTextRows(c.textRows));
    }
    platform::TextScreen& t = platform::Text();
    if (c.screenRows > 0) t.SetRows(c.screenRows);
    for (int y = 0; y < g.Height() && g.IsGraphics(); ++y)
      for (int x = 0; x < g.Width(); ++x) g.PSet(x, y, (x + 3 * y + x / 8) % 16);
    for (int r = 1; r <= t.Rows(); ++r)
      for (int col = 1; col <= platform::TextScreen::kCols; ++col) {
        const int k = r * platform::TextScreen::kCols + col;
        // Every byte (the blanks ' ', 0 and 255 among them), foregrounds 0..31, backgrounds 0..7.
        t.Put(r, col, Cell{static_cast<uint8_t>(k * 7), static_cast<uint8_t>(k % 32), static_cast<uint8_t>((r + col) % 8)});
      }
    t.PutText(t.Rows(), 75, "tail", 4, 31, 0);  // the last cells of the last row
    t.SetCursor(t.Rows() < 25 ? t.Rows() : 25, 80);
    t.SetCursorVisible(true);
    for (const platform::ScreenLook look : {platform::ScreenLook{}, platform::ScreenLook{true, false},
                                            platform::ScreenLook{false, true}, platform::ScreenLook{true, true}}) {
      SCOPED_TRACE(std::to_string(look.blinkHidden) + std::to_string(look.cursorShown));
      const platform::IndexedImage img = platform::ComposeScreen(g, t, look);
      for (const size_t lead : {size_t{1}, size_t{0}, size_t{3}}) {
        packed.lead = lead;
        platform::ComposeScreenPackedInto(g, t, packed, look);
        ASSERT_EQ(packed.width, img.width);
        ASSERT_EQ(packed.height, img.height);
        ASSERT_EQ(packed.bytes, packByHand(img, lead)) << "lead " << lead;
      }
    }
  }
}
