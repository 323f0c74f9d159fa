/*
 * Draws on the shared Graphics() screen and reads the result back pixel by pixel, along with the
 * text screen whose cells lie over it. A test that wants pixels first sets a graphics mode, which
 * also clears the screen and restores the full viewport. Drawing calls take coordinates that go
 * through the window mapping, when one is set, and are then clipped to the viewport, while Pixel
 * reads plain screen positions. Much of the code pins down state that outlives a call: the line
 * pattern, the viewport, the window and the version counter.
 */
#include "platform/framebuffer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "platform/graphics_fixture.h"
#include "platform/text_screen.h"

namespace {

using platform::Framebuffer;
using platform::Graphics;

class FramebufferTest : public GraphicsFixture {
 protected:
  // '1' for every lit pixel of row y from x0 to x1, '0' for the others.
  static std::string Row(int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x <= x1; ++x) s += Graphics().Pixel(x, y) ? '1' : '0';
    return s;
  }
  static std::string Column(int x, int y0, int y1) {
    std::string s;
    for (int y = y0; y <= y1; ++y) s += Graphics().Pixel(x, y) ? '1' : '0';
    return s;
  }
  // Colour 0 is the background, so any other value counts as lit. In mode 0 there are no pixels
  // and the count is 0.
  static int LitPixels() {
    int n = 0;
    for (uint8_t p : Graphics().Pixels()) n += p != 0;
    return n;
  }
};

TEST_F(FramebufferTest, ModesHaveTheirSizesAndTextRowsAndSwitchingClears) {
  struct Case {
    int mode, width, height, rows, cw, ch;
  };
  // In mode 3 the 25 rows of 14 pixels need 350 pixel rows but the screen has 348, so the cell
  // height cannot be derived by dividing the height by the rows.
  const Case cases[] = {{2, 640, 200, 25, 8, 8}, {3, 720, 348, 25, 9, 14}, {4, 640, 400, 25, 8, 16},
                        {9, 640, 344, 43, 8, 8}, {11, 640, 480, 60, 8, 8}, {0, 640, 400, 25, 8, 16}};
  Framebuffer& g = Graphics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Starts from a fully painted screen with a character on it, so leftovers would show. The case
    // for mode 11 also proves that setting the current mode again clears.
    g.SetMode(11);
    g.FillBox(0, 0, 639, 479, 9);
    platform::Text().Put(3, 3, platform::Cell{'X', 7, 0});
    ASSERT_TRUE(g.SetMode(c.mode));
    EXPECT_EQ(g.Mode(), c.mode);
    EXPECT_EQ(g.IsGraphics(), c.mode != 0);
    EXPECT_EQ(g.Width(), c.width);
    EXPECT_EQ(g.Height(), c.height);
    EXPECT_EQ(g.TextRows(), c.rows);
    EXPECT_EQ(g.CellWidth(), c.cw);
    EXPECT_EQ(g.CellHeight(), c.ch);
    EXPECT_EQ(platform::Text().Rows(), c.rows);
    EXPECT_EQ(platform::Text().At(3, 3).ch, ' ');
    // Mode 0 reports a size of 640 x 400 but stores no pixels.
    EXPECT_EQ(g.Pixels().size(), c.mode == 0 ? 0u : static_cast<size_t>(c.width * c.height));
    EXPECT_EQ(LitPixels(), 0);
    EXPECT_EQ(g.ViewRight(), c.width - 1);
    EXPECT_EQ(g.ViewBottom(), c.height - 1);
    EXPECT_FALSE(g.HasWindow());
  }
}

TEST_F(FramebufferTest, TextRowsOverAGraphicsModeTakeAFontHeightAndKeepThePixels) {
  struct Case {
    int mode, rows;
    bool set;
    int cellHeight;  // after the call
  };
  // A row count is accepted when it divides the height into cells of a height that has a font: 480
  // / 30 = 16 passes, 480 / 48 = 10 does not. Mode 0 refuses even the 25 rows it already has.
  const Case cases[] = {
      {11, 30, true, 16},  // VGA with 80 x 30
      {11, 60, true, 8},   {4, 25, true, 16}, {2, 25, true, 8},
      {9, 25, false, 8},   // 344 / 25 is no whole cell: the 43 rows stay
      {11, 48, false, 8},  // cells of 10 pixels: no font
      {11, 0, false, 8},   {0, 25, false, 16},  // no graphics mode
  };
  Framebuffer& g = Graphics();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.rows));
    ASSERT_TRUE(g.SetMode(c.mode));
    int rowsBefore = g.TextRows();
    if (c.mode != 0) g.PSet(5, 5, 12);
    EXPECT_EQ(g.SetTextRows(c.rows), c.set);
    EXPECT_EQ(g.TextRows(), c.set ? c.rows : rowsBefore);
    EXPECT_EQ(platform::Text().Rows(), g.TextRows());
    EXPECT_EQ(g.CellHeight(), c.cellHeight);
    if (c.mode != 0) {
      EXPECT_EQ(g.Pixel(5, 5), 12);
    }
  }
}

TEST_F(FramebufferTest, UnknownOrUnavailableModesAreRefusedAndChangeNothing) {
  Framebuffer& g = Graphics();
  ASSERT_TRUE(g.SetMode(9));
  g.PSet(5, 5, 3);
  for (int mode : {-1, 1, 5, 7, 10, 12, 13}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(g.SetMode(mode));
    EXPECT_EQ(g.Mode(), 9);
    EXPECT_EQ(g.Pixel(5, 5), 3);
  }
  // Mode 0 is not in this list and can still be set below: restricting the graphics modes never
  // blocks the return to text.
  g.SetAvailableModes({2, 9});
  EXPECT_FALSE(g.SetMode(11));
  EXPECT_FALSE(g.SetMode(3));
  EXPECT_TRUE(g.SetMode(2));
  EXPECT_TRUE(g.SetMode(0));
}

TEST_F(FramebufferTest, StyleMasksLightThePixelsOfTheirBits) {
  struct Case {
    const char* name;
    uint16_t style;
    const char* lit;  // pixels 0..31 along the line, from its first point
  };
  // The mask is read from its highest bit down and repeats every 16 pixels. So 0x8888 lights
  // pixels 0, 4, 8 and so on, while 0x0001 lights only pixels 15 and 31.
  const Case cases[] = {
      {"solid", 0xFFFF, "11111111111111111111111111111111"},
      {"dotted", 0x8888, "10001000100010001000100010001000"},
      {"dashed", 0x9999, "10011001100110011001100110011001"},
      {"first half", 0xFF00, "11111111000000001111111100000000"},
      {"last bit", 0x0001, "00000000000000010000000000000001"},
      {"none", 0x0000, "00000000000000000000000000000000"},
  };
  Framebuffer& g = Graphics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The helpers read towards rising coordinates, but two of the lines run the other way. With
    // 0x0001 the line from x = 31 lights its pixels 15 and 31, which are x = 16 and x = 0.
    std::string reversed(c.lit);
    std::reverse(reversed.begin(), reversed.end());
    g.SetMode(11);
    // None of these lines starts where the one before it ended. If one did, it would carry on that
    // line's pattern instead of starting at the first bit.
    g.Line(0, 0, 31, 0, 15, c.style);    // left to right
    g.Line(40, 31, 40, 0, 15, c.style);  // bottom to top
    g.Line(31, 60, 0, 60, 15, c.style);  // right to left
    EXPECT_EQ(Row(0, 0, 31), c.lit);
    EXPECT_EQ(Column(40, 0, 31), reversed);
    EXPECT_EQ(Row(60, 0, 31), reversed);
    EXPECT_EQ(g.Pixel(32, 0), 0);
  }
}

TEST_F(FramebufferTest, DiagonalLinesStepOnePixelPerMajorStep) {
  Framebuffer& g = Graphics();
  g.SetMode(11);
  g.Line(0, 0, 7, 3, 14);  // 8 pixels, the minor coordinate rounded
  // The exact height is 3x / 7, rounded to the nearest row: x = 2 gives 0.86 and so row 1, x = 3
  // gives 1.29 and stays on row 1.
  const int expectedY[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (int x = 0; x < 8; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(g.Pixel(x, expectedY[x]), 14);
  }
  EXPECT_EQ(LitPixels(), 8);
}

TEST_F(FramebufferTest, APolylineKeepsItsPatternAcrossSegmentsEvenWhenInterleaved) {
  Framebuffer& g = Graphics();
  g.SetMode(11);
  // Two curves drawn segment by segment in turn, as a plot of two arrays does.
  for (int x = 0; x < 31; x += 5) {
    // Each segment starts on the pixel where its own curve last ended, with the other curve's
    // segment drawn in between. Remembering only the latest end point would restart both patterns
    // at every joint. The shared pixel uses one mask bit, not two.
    const int x2 = std::min(x + 5, 31);
    g.Line(x, 10, x2, 10, 2, platform::kStyleDashed);
    g.Line(x, 20, x2, 20, 4, platform::kStyleDotted);
  }
  EXPECT_EQ(Row(10, 0, 31), "10011001100110011001100110011001");
  EXPECT_EQ(Row(20, 0, 31), "10001000100010001000100010001000");

  // A line that does not start where the previous one ended starts its mask afresh.
  g.Line(0, 30, 2, 30, 2, platform::kStyleDashed);
  g.Line(10, 30, 17, 30, 2, platform::kStyleDashed);
  EXPECT_EQ(Row(30, 0, 17), "100000000010011001");

  // So does a line drawn after ResetLinePattern().
  g.Line(0, 40, 2, 40, 2, platform::kStyleDashed);
  // Without the reset the second line would continue at bit 2 of the mask, and the row would read
  // 1001100110.
  g.ResetLinePattern();
  g.Line(2, 40, 9, 40, 2, platform::kStyleDashed);
  EXPECT_EQ(Row(40, 0, 9), "1010011001");

  // The shared pixel is drawn again: a joint erased between two segments comes back.
  g.Line(0, 50, 5, 50, 2);
  g.ClearViewport();
  g.Line(5, 50, 9, 50, 2);
  EXPECT_EQ(Row(50, 0, 10), "00000111110");
}

TEST_F(FramebufferTest, LinesAreClippedToTheViewport) {
  Framebuffer& g = Graphics();
  g.SetMode(11);
  g.Viewport(10, 10, 20, 20);
  g.Line(0, 15, 30, 15, 15);
  // Stepping through this line pixel by pixel would take two billion steps, and the 1e12 of the
  // next line does not fit a 32-bit int. Clipping therefore has to come before both the stepping
  // and the narrowing.
  g.Line(15, -1e9, 15, 1e9, 15);         // far off the screen both ways
  g.Line(-1e12, -1e12, 1e12, 1e12, 15);  // the diagonal through the viewport
  EXPECT_EQ(Row(15, 9, 21), "0111111111110");
  EXPECT_EQ(Column(15, 9, 21), "0111111111110");
  // Scans the whole screen, because a clipping error could light a pixel far from the viewport.
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      if (g.Pixel(x, y) == 0) continue;
      EXPECT_TRUE(x >= 10 && x <= 20 && y >= 10 && y <= 20) << x << "," << y;
    }
  }
  for (int d = 10; d <= 20; ++d) EXPECT_EQ(g.Pixel(d, d), 15) << d;

  // The mask is anchored at the line's first point even where that point is clipped away.
  g.SetMode(11);
  // Setting the mode has put the viewport back to the full screen, so it is narrowed again.
  g.Viewport(10, 10, 20, 20);
  // Dots fall on every fourth pixel counted from x = 0, so 12, 16 and 20 are lit inside the
  // viewport. A mask restarted at the clipped edge would light 10, 14 and 18.
  g.Line(0, 12, 31, 12, 15, platform::kStyleDotted);
  EXPECT_EQ(Row(12, 8, 22), "000010001000100");
  // Dots, boxes and fills are clipped the same way.
  g.PSet(5, 5, 15);
  g.PSet(25, 12, 15);
  EXPECT_EQ(g.Pixel(5, 5), 0);
  g.FillBox(0, 0, 639, 479, 6);
  EXPECT_EQ(g.Pixel(9, 9), 0);
  EXPECT_EQ(g.Pixel(21, 21), 0);
  EXPECT_EQ(g.Pixel(10, 10), 6);
  EXPECT_EQ(g.Pixel(20, 20), 6);
}

TEST_F(FramebufferTest, WorldCoordinatesRunOverTheViewportWithYUpward) {
  Framebuffer& g = Graphics();
  g.SetMode(11);
  g.Viewport(100, 50, 199, 149);
  struct Case {
    double x1, y1, x2, y2;  // window corners as given
  };
  // The same window given with its corners in three orders must map alike: x still grows to the
  // right and y upward.
  for (const Case& w : {Case{0, 0, 1, 1}, Case{1, 1, 0, 0}, Case{0, 1, 1, 0}}) {
    g.Window(w.x1, w.y1, w.x2, w.y2);
    EXPECT_DOUBLE_EQ(g.PixelX(0), 100);
    EXPECT_DOUBLE_EQ(g.PixelX(1), 199);
    EXPECT_DOUBLE_EQ(g.PixelY(0), 149);  // bottom row
    EXPECT_DOUBLE_EQ(g.PixelY(1), 50);   // top row
    // The window's edges map to the centres of the outer pixels, so a width of 100 pixels is 99
    // steps and the middle is 100 + 49.5.
    EXPECT_DOUBLE_EQ(g.PixelX(0.5), 149.5);
    EXPECT_DOUBLE_EQ(g.WorldX(199), 1);
    EXPECT_DOUBLE_EQ(g.WorldY(149), 0);
    EXPECT_DOUBLE_EQ(g.WorldY(g.PixelY(0.25)), 0.25);
  }
  g.Window(-1, -2, 3, 2);
  g.PSet(-1, -2, 12);  // bottom left
  g.PSet(3, 2, 13);    // top right
  g.PSet(1, 0, 14);    // centre
  EXPECT_EQ(g.Pixel(100, 149), 12);
  EXPECT_EQ(g.Pixel(199, 50), 13);
  EXPECT_EQ(g.Pixel(150, 100), 14);  // 149.5 and 99.5 round up
  // Point takes world coordinates and answers -1 outside the viewport, whereas Pixel takes screen
  // positions and ignores the window.
  EXPECT_EQ(g.Point(1, 0), 14);
  EXPECT_EQ(g.Point(-1.5, 0), -1);  // left of the viewport
  g.Line(-1, 0, 3, 0, 10);
  EXPECT_EQ(Row(100, 99, 200), "0" + std::string(100, '1') + "0");

  g.ResetWindow();
  // Without a window, coordinates are absolute screen pixels and not offsets from the viewport,
  // which still starts at 100, 50.
  EXPECT_DOUBLE_EQ(g.PixelX(7), 7);
  EXPECT_DOUBLE_EQ(g.PixelY(7), 7);
  g.PSet(120, 60, 9);
  EXPECT_EQ(g.Pixel(120, 60), 9);

  // A window without width or height has no scale, so it is refused with error 5. The first case
  // has equal x values, the second equal y values.
  for (const Case& bad : {Case{0, 0, 0, 1}, Case{0, 1, 1, 1}}) {
    try {
      g.Window(bad.x1, bad.y1, bad.x2, bad.y2);
      ADD_FAILURE() << "no error for an empty window";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, 5);
    }
  }
}

TEST_F(FramebufferTest, ClearViewportClearsOnlyTheViewportAndTheTextInsideIt) {
  Framebuffer& g = Graphics();
  g.SetMode(11);  // 8 x 8 cells
  g.FillBox(0, 0, 639, 479, 4);
  platform::TextScreen& text = platform::Text();
  text.Put(1, 1, platform::Cell{'A', 7, 0});    // pixels 0..7 x 0..7: outside
  text.Put(3, 3, platform::Cell{'B', 7, 0});    // pixels 16..23 x 16..23: inside
  // Shares only pixel 15, 15 with the viewport, which is enough for the whole character to be
  // erased.
  text.Put(2, 2, platform::Cell{'C', 7, 0});    // pixels 8..15: touches the viewport's corner
  text.Put(10, 40, platform::Cell{'D', 7, 0});  // outside
  g.Viewport(15, 15, 30, 30);
  g.ClearViewport();
  EXPECT_EQ(g.Pixel(15, 15), 0);
  EXPECT_EQ(g.Pixel(30, 30), 0);
  EXPECT_EQ(g.Pixel(14, 15), 4);
  EXPECT_EQ(g.Pixel(31, 30), 4);
  EXPECT_EQ(g.Pixel(15, 31), 4);
  EXPECT_EQ(g.Pixel(300, 300), 4);
  EXPECT_EQ(text.At(1, 1).ch, 'A');
  EXPECT_EQ(text.At(3, 3).ch, ' ');
  EXPECT_EQ(text.At(2, 2).ch, ' ');
  EXPECT_EQ(text.At(10, 40).ch, 'D');
  g.ClearViewport(2);
  EXPECT_EQ(g.Pixel(20, 20), 2);
  // Cls ignores the viewport, which is still 15 to 30 here: the colour 4 left around it goes too.
  g.Cls();
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(FramebufferTest, BoxDrawsTheOutlineAndFillBoxTheInside) {
  Framebuffer& g = Graphics();
  g.SetMode(2);
  g.Box(10, 10, 14, 13, 5);
  const char* outline[] = {"11111", "10001", "10001", "11111"};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Row(10 + y, 10, 14), outline[y]) << y;
  // Covers columns 20 to 23 and rows 10 to 13, both ends included.
  g.FillBox(23, 13, 20, 10, 5);  // corners in any order
  for (int y = 10; y <= 13; ++y) EXPECT_EQ(Row(y, 19, 24), "011110") << y;
}

TEST_F(FramebufferTest, GetAndPutCopyARectangleBackPixelForPixel) {
  Framebuffer& g = Graphics();
  g.SetMode(9);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) g.PSet(100 + x, 50 + y, (x * 3 + y) % 16);
  // The corners are given from bottom right to top left. Both ends count, so 100 to 108 makes a
  // width of 9.
  platform::PixelBlock b = g.Get(108, 55, 100, 50);
  ASSERT_EQ(b.width, 9);
  ASSERT_EQ(b.height, 6);
  g.Cls();
  g.Put(200, 100, b);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(g.Pixel(200 + x, 100 + y), (x * 3 + y) % 16) << x << "," << y;
  EXPECT_EQ(g.Pixel(209, 100), 0);

  // Put is clipped to the viewport; Get reads off-screen pixels as 0.
  g.Viewport(0, 0, 203, 101);
  g.Cls();
  g.Put(200, 100, b);
  EXPECT_EQ(g.Pixel(203, 101), (3 * 3 + 1) % 16);
  EXPECT_EQ(g.Pixel(204, 101), 0);
  EXPECT_EQ(g.Pixel(203, 102), 0);
  g.ResetViewport();
  g.PSet(0, 0, 7);
  platform::PixelBlock edge = g.Get(-1, -1, 0, 0);
  // The block is stored row by row from the top, and only its last pixel, 0, 0, is on the screen.
  EXPECT_EQ(edge.pixels, (std::vector<uint8_t>{0, 0, 0, 7}));

  // In world coordinates the block's top-left is the point given.
  g.Cls();
  g.Window(0, 0, 639, 343);
  // World y = 343 is the top pixel row, so the block lands in the screen's corner although y grows
  // upward.
  g.Put(0, 343, b);
  EXPECT_EQ(g.Pixel(8, 5), (8 * 3 + 5) % 16);

  try {
    // Makes 1e6 a plain pixel position again, so the requested block is about a million pixels
    // wide.
    g.ResetWindow();
    g.Get(0, 0, 1e6, 10);
    ADD_FAILURE() << "no error for a block larger than the screen";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 5);
  }
}

TEST_F(FramebufferTest, TextModeHasNoPixelsAndIgnoresDrawing) {
  Framebuffer& g = Graphics();
  // Relies on the fixture leaving the screen in text mode, as no mode is set here.
  ASSERT_EQ(g.Mode(), 0);
  g.Line(0, 0, 100, 100, 15);
  g.PSet(1, 1, 15);
  g.FillBox(0, 0, 10, 10, 15);
  EXPECT_TRUE(g.Pixels().empty());
  // The two readers differ where there is no pixel: Pixel gives the background colour 0, Point
  // gives -1.
  EXPECT_EQ(g.Pixel(1, 1), 0);
  EXPECT_EQ(g.Point(1, 1), -1);
}

// The counter is read again before each call, so that every one of the four must raise it by
// itself. Only growth is required, not a step of one.
TEST_F(FramebufferTest, VersionChangesWithEveryDrawing) {
  Framebuffer& g = Graphics();
  uint64_t v = g.Version();
  g.SetMode(11);
  EXPECT_GT(g.Version(), v);
  v = g.Version();
  g.Line(0, 0, 5, 5, 3);
  EXPECT_GT(g.Version(), v);
  v = g.Version();
  g.PSet(9, 9, 3);
  EXPECT_GT(g.Version(), v);
  v = g.Version();
  g.ClearViewport();
  EXPECT_GT(g.Version(), v);
}

}  // namespace
