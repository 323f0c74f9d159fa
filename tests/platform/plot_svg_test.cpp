/*
 * Checks the SVG text made from a recorded figure and the text screen against what the framebuffer
 * lights for the same drawing. One test compares the dashes of each line style with a line drawn
 * in it, pixel by pixel. The other records lines, marks and text, then searches the SVG for their
 * shapes, positions, colours and escaped characters. The framebuffer's mode, viewport and window
 * must be set before the figure begins, as both the recorded points and the expected ones are
 * worked out from them.
 */
#include "platform/plot_svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "platform/graphics_fixture.h"
#include "platform/text_screen.h"
#include "support/temp_dir.h"

namespace {

using platform::FigurePart;

// Whether an SVG parser reads `svg`: xmllint, run on a file.
::testing::AssertionResult ParsesAsXml(const std::string& svg) {
  // Without xmllint on the path the check fails with a hint; it is not skipped.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
    return ::testing::AssertionFailure() << "xmllint not found (./scripts/install-deps.sh installs libxml2-utils)";
  frontends_test::TempDir dir;
  const std::string path = dir.File("plot.svg");
  { std::ofstream(path, std::ios::binary) << svg; }
  // The stream that wrote the file lived in a block of its own, so it is closed and flushed before
  // xmllint opens the path.
  if (std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) != 0)
    return ::testing::AssertionFailure() << "xmllint refuses:\n" << svg;
  return ::testing::AssertionSuccess();
}

class PlotSvgTest : public GraphicsFixture {
 protected:
  static long Count(const std::string& text, const char* pattern) {
    // The iterators refer to the regex while they run, so it must be a named object that outlives
    // the count.
    const std::regex re(pattern);
    return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
  }
};

// The dash pattern of each line style: the SVG dashes, started at their offset, cover the pixels
// the framebuffer lights along a horizontal line drawn with that style.
TEST_F(PlotSvgTest, DashesCoverThePixelsOfTheLineStyle) {
  platform::Framebuffer& fb = platform::Graphics();
  ASSERT_TRUE(fb.SetMode(11));
  struct Case {
    uint16_t style;
    const char* dashes;
    int offset;
  };
  // Styles are read from the highest bit. 0x9999 starts 1001: pixel 0 is lit, 1 and 2 are dark, 3
  // and 4 are lit, which is "2 2" entered one pixel late, hence offset 1. 0x0F0F starts with its
  // gap, so its offset skips the whole first dash of 4.
  const Case cases[] = {{0xFFFF, "", 0},     {0x8888, "1 3", 0},  {0x9999, "2 2", 1},
                        {0xF0F0, "4 4", 0},  {0x0F0F, "4 4", 4},  {0xAAAA, "1 1", 0},
                        {0xC000, "2 14", 0}, {0x0001, "1 15", 1}, {0xE4E4, "3 2 1 2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Starts at a value no case expects, so an offset left unset is noticed, for the solid style
    // too.
    int offset = -1;
    EXPECT_EQ(platform::DashArray(c.style, offset), c.dashes);
    EXPECT_EQ(offset, c.offset);
    // A solid line has no runs, so the period would be 0 and the modulo below would divide by
    // zero.
    if (c.style == 0xFFFF) continue;
    fb.Cls();
    // The pattern can carry on from one line into the next; pixel 0 has to meet the first bit of
    // the style.
    fb.ResetLinePattern();
    fb.Line(0, 10, 31, 10, 15, c.style);
    std::vector<int> runs;
    std::istringstream in(c.dashes);
    for (int r; in >> r;) runs.push_back(r);
    int period = 0;
    for (int r : runs) period += r;
    for (int k = 0; k < 32; ++k) {
      // Even runs are dashes, odd ones gaps. For "3 2 1 2" and pixel 5, taking off 3 and then 2
      // leaves 0 in run 2, a dash, so the pixel must be lit.
      int at = (k + offset) % period, run = 0;
      while (at >= runs[static_cast<size_t>(run)]) at -= runs[static_cast<size_t>(run++)];
      EXPECT_EQ(run % 2 == 0, fb.Pixel(k, 10) == 15) << "pixel " << k;
    }
  }
}

// The shapes in their groups, points of a line at the centres of the pixels the framebuffer lit
// (y stretched to the 4:3 monitor), a dot for a point and a square round it with F6's box, the text
// of rows 2.. with the characters XML needs escaped, the key line of row 1 left out.
TEST_F(PlotSvgTest, ShapesAndTextOfTheFigure) {
  platform::Framebuffer& fb = platform::Graphics();
  ASSERT_TRUE(fb.SetMode(9));
  fb.Viewport(49, 9, 637, 334);
  fb.Window(0, 0, 639, 1);
  platform::PlotFigure& f = platform::Figure();
  f.Begin();
  f.Line(FigurePart::kFirstCurve, 0, 0, 320, 1, 14);
  // Starts where the line before ended, so both become one polyline of three points, which the
  // search for curve-1 relies on.
  f.Line(FigurePart::kFirstCurve, 320, 1, 639, 0.5, 14);
  f.Line(FigurePart::kGraduation, 0, 0.5, 639, 0.5, 15, platform::kStyleDotted);
  f.Mark(FigurePart::kSecondCurve, 100, 0.25, 12, false);
  f.Mark(FigurePart::kSecondCurve, 200, 0.75, 12, true);
  platform::TextScreen& t = platform::Text();
  const auto put = [&](int row, int col, const std::string& text, uint8_t fg) {
    for (size_t i = 0; i < text.size(); ++i)
      t.Put(row, col + static_cast<int>(i), platform::Cell{static_cast<uint8_t>(text[i]), fg, 0});
  };
  put(1, 1, "Help  Modif.", 7);
  put(30, 40, "a<b & c>d \xE6s", 14);
  const std::string svg = platform::PlotSvg(f, t);
  EXPECT_TRUE(ParsesAsXml(svg));

  const double stretch = 480.0 / 344;  // 640 x 344 shown 4:3
  EXPECT_NE(svg.find("width=\"640\" height=\"480\" viewBox=\"0 0 640 480\""), std::string::npos);
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(svg, m, std::regex("<g id=\"curve-1\">\\n<polyline stroke=\"#ffff55\" points=\"([^\"]*)\"")));
  std::istringstream points(m[1].str());
  const double xs[] = {0, 320, 639}, ys[] = {0, 1, 0.5};
  for (int i = 0; i < 3; ++i) {
    double x, y;
    char comma;
    ASSERT_TRUE(points >> x >> comma >> y);
    // A pixel's centre lies half a pixel past its index; for y the half is added before the
    // stretch, as it is stretched too.
    EXPECT_NEAR(x, fb.PixelX(xs[i]) + 0.5, 1e-3);
    EXPECT_NEAR(y, (fb.PixelY(ys[i]) + 0.5) * stretch, 1e-3);
    EXPECT_EQ(static_cast<int>(std::floor(x)), static_cast<int>(std::lround(fb.PixelX(xs[i])))) << "the pixel lit";
  }
  EXPECT_NE(svg.find("stroke=\"#ffffff\" stroke-dasharray=\"1 3\""), std::string::npos);
  EXPECT_EQ(Count(svg, "<circle "), 2);
  EXPECT_EQ(Count(svg, "<rect x=\"[^\"]*\" y=\"[^\"]*\" width=\"2\""), 1) << "one square, round the point with a box";
  // Words parted by blanks are looked for as text elements of their own.
  EXPECT_NE(svg.find(">a&lt;b</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">&amp;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">c&gt;d</text>"), std::string::npos);
  EXPECT_NE(svg.find(">\xC2\xB5s</text>"), std::string::npos) << "code page 437 as UTF-8";
  EXPECT_NE(svg.find("fill=\"#ffff55\">a&lt;b</text>"), std::string::npos) << "in the text's colour";
  EXPECT_EQ(svg.find("Modif."), std::string::npos) << "the key line is not part of the plot";
  // Rows and columns count from 1: column 40 starts at 39 * 8 = 312, and the baseline of row 30
  // lies 0.8 of a cell down, at 238.4 before the stretch and about 332.65 after it.
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("<text x=\"([^\"]*)\" y=\"([^\"]*)\"[^>]*>a&lt;b</text>")));
  EXPECT_DOUBLE_EQ(std::stod(m[1].str()), 39 * 8.0) << "column 40";
  EXPECT_NEAR(std::stod(m[2].str()), (29 + 0.8) * 8 * stretch, 1e-3) << "the baseline in row 30";
}

}  // namespace
