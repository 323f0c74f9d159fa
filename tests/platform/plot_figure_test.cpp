#include "platform/plot_figure.h"

#include <gtest/gtest.h>

#include "platform/graphics_fixture.h"

namespace {

using platform::FigurePart;

class PlotFigureTest : public GraphicsFixture {
 protected:
  // Mode 9 with the viewport and world coordinates of a plot area.
  static void PlotArea() {
    platform::Framebuffer& fb = platform::Graphics();
    ASSERT_TRUE(fb.SetMode(9));
    fb.Viewport(49, 9, 637, 334);
    fb.Window(0, -0.1, 639, 1.1);
  }
};

// Everything the figure records, it draws with the framebuffer's own primitives: the same pixels
// as the primitives called directly, the same dash patterns carried over joined segments.
TEST_F(PlotFigureTest, DrawsWhatTheFramebufferPrimitivesDraw) {
  const auto draw = [](bool viaFigure) {
    PlotArea();
    platform::Framebuffer& fb = platform::Graphics();
    platform::PlotFigure& f = platform::Figure();
    f.Begin();
    const auto line = [&](double x1, double y1, double x2, double y2, int colour, uint16_t style) {
      if (viaFigure)
        f.Line(FigurePart::kFirstCurve, x1, y1, x2, y2, colour, style);
      else
        fb.Line(x1, y1, x2, y2, colour, style);
    };
    line(0, 0, 100, 0.5, 14, platform::kStyleSolid);
    line(100, 0.5, 300, 0.2, 14, platform::kStyleSolid);
    line(0, 0.9, 639, 0.9, 15, platform::kStyleDotted);
    line(10, 0.1, 600, 0.8, 12, platform::kStyleDashed);
    line(600, 0.8, 630, 1.3, 12, platform::kStyleDashed);  // runs out of the viewport
    if (viaFigure) {
      f.Box(FigurePart::kFrame, 0, -0.1, 639, 1.1, 15);
      f.Mark(FigurePart::kSecondCurve, 320, 0.5, 12, false);
      f.Mark(FigurePart::kSecondCurve, 400, 0.25, 12, true);
    } else {
      fb.Box(0, -0.1, 639, 1.1, 15);
      fb.PSet(320, 0.5, 12);
      fb.PSet(400, 0.25, 12);
      const double px = fb.PixelX(400), py = fb.PixelY(0.25);
      fb.Box(fb.WorldX(px - 1), fb.WorldY(py + 1), fb.WorldX(px + 1), fb.WorldY(py - 1), 12);
    }
    return fb.Pixels();
  };
  const std::vector<uint8_t> direct = draw(false);
  EXPECT_EQ(draw(true), direct);
  int lit = 0;
  for (uint8_t p : direct) lit += p != 0;
  EXPECT_GT(lit, 1000) << "something was drawn";
}

// Segments that continue one another make one polyline per part, colour and style, also when two
// curves are drawn in turn; a gap, another style or another part starts a new polyline.
TEST_F(PlotFigureTest, SegmentsThatContinueOneAnotherAreOnePolyline) {
  PlotArea();
  platform::PlotFigure& f = platform::Figure();
  f.Begin();
  for (int i = 0; i < 4; ++i) {
    f.Line(FigurePart::kFirstCurve, i * 10, 0.1 * i, (i + 1) * 10, 0.1 * (i + 1), 14);
    f.Line(FigurePart::kSecondCurve, i * 10, 0.5, (i + 1) * 10, 0.5, 12);
  }
  f.Line(FigurePart::kFirstCurve, 50, 0.4, 60, 0.5, 14);                          // a gap
  f.Line(FigurePart::kFirstCurve, 60, 0.5, 70, 0.5, 14, platform::kStyleDashed);  // another style
  f.Line(FigurePart::kTemplate, 70, 0.5, 80, 0.5, 14, platform::kStyleDashed);    // another part
  const platform::Framebuffer& fb = platform::Graphics();
  ASSERT_EQ(f.Lines().size(), 5u);
  const platform::FigureLine& first = f.Lines()[0];
  ASSERT_EQ(first.points.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(first.points[i].x, fb.PixelX(i * 10.0));
    EXPECT_DOUBLE_EQ(first.points[i].y, fb.PixelY(0.1 * i));
  }
  EXPECT_EQ(f.Lines()[1].points.size(), 5u);
  EXPECT_EQ(f.Lines()[1].colour, 12);
  EXPECT_EQ(f.Lines()[1].part, FigurePart::kSecondCurve);
  EXPECT_EQ(f.Lines()[2].points.size(), 2u);
  EXPECT_EQ(f.Lines()[3].style, platform::kStyleDashed);
  EXPECT_EQ(f.Lines()[4].part, FigurePart::kTemplate);
}

// Begin takes the screen as it is and forgets the shapes and numbers of the drawing before.
TEST_F(PlotFigureTest, BeginTakesTheScreenAndStartsAfresh) {
  PlotArea();
  platform::PlotFigure& f = platform::Figure();
  f.Begin();
  f.Line(FigurePart::kFrame, 0, 0, 1, 1, 15);
  f.Mark(FigurePart::kSecondCurve, 3, 0.5, 12, false);
  f.SetColumns({"t", "v"});
  f.AddRow({1.0, 2.0});
  ASSERT_TRUE(platform::Graphics().SetMode(3));
  platform::Graphics().Viewport(10, 20, 700, 300);
  f.Begin();
  EXPECT_TRUE(f.Lines().empty());
  EXPECT_TRUE(f.Marks().empty());
  EXPECT_TRUE(f.Columns().empty());
  EXPECT_EQ(f.RowCount(), 0u);
  EXPECT_EQ(f.Width(), 720);
  EXPECT_EQ(f.Height(), 348);
  EXPECT_EQ(f.CellWidth(), 9);
  EXPECT_EQ(f.CellHeight(), 14);
  EXPECT_EQ(f.ClipLeft(), 10);
  EXPECT_EQ(f.ClipTop(), 20);
  EXPECT_EQ(f.ClipRight(), 700);
  EXPECT_EQ(f.ClipBottom(), 300);
}

// A row of numbers has one cell per column whatever was given: extra values dropped, missing
// ones empty.
TEST_F(PlotFigureTest, RowsHaveOneCellPerColumn) {
  platform::PlotFigure& f = platform::Figure();
  f.Begin();
  f.SetColumns({"t", "a", "b"});
  f.AddRow({1.0, 2.0, 3.0, 4.0});
  f.AddRow({5.0});
  f.AddRow({6.0, std::nullopt, 7.0});
  ASSERT_EQ(f.RowCount(), 3u);
  EXPECT_EQ(f.Cell(0, 2), 3.0);
  EXPECT_EQ(f.Cell(1, 0), 5.0);
  EXPECT_FALSE(f.Cell(1, 1).has_value());
  EXPECT_FALSE(f.Cell(1, 2).has_value());
  EXPECT_FALSE(f.Cell(2, 1).has_value());
  EXPECT_EQ(f.Cell(2, 2), 7.0);
}

}  // namespace
