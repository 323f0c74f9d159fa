/*
 * Checks that a mask table loaded by name is drawn over a plot as dashed segments, one for each
 * pair of rows, and that an unusable one is dropped. The call's reference takes the name in and
 * gives the row count back. SetPlotArea has to come before DrawTemplate, and the checks use the
 * resulting scaling to find their pixels.
 */
#include "graphics/plot_template.h"

#include "graphics/plot_canvas.h"
#include "graphics/plot_support.h"
#include "platform/frontend.h"
#include "support/scratch_dir.h"

namespace {

class PlotTemplateTest : public PlotTest {
 protected:
  // A ".GAB" table: title, 24 comment lines, the row count and the rows.
  static std::string Table(const std::string& rows, int count) {
    // The count is given apart from the rows, so a test can announce more rows than it writes.
    std::string t = "Mask for the test\r\n";
    for (int i = 0; i < 24; ++i) t += "\r\n";
    return t + std::to_string(count) + "\r\n" + rows;
  }
};

TEST_F(PlotTemplateTest, TemplateIsDrawnDashedAndNotJoinedBackwards) {
  ScratchDir dir;
  dir.Write("STOCK/MASK.GAB", Table("-10,0.5\r\n10,0.5\r\n0,0.8\r\n5,0.8\r\n", 4));
  Frame(64, "T", 1e-9);                            // time unit ns: X = k samples
  // The ramp spans 0 to 1, so the mask's levels 0.5 and 0.8 both fall inside the plot.
  for (int i = 0; i < 64; ++i) S.A(i) = i / 63.0;  // R, A: y = Y
  PlotCall c = Call("S", "R", "A");
  c.reference.name = "MASK";
  ASSERT_TRUE(LoadTemplate(c));
  EXPECT_TRUE(Shows(TextRows(), "Mask for the test"));
  ASSERT_EQ(c.reference.count, 4);
  platform::Graphics().SetMode(S.GraphMode);
  SetPlotArea(c, false);
  DrawTemplate(c);
  auto& fb = platform::Graphics();
  auto px = [&](double x) { return static_cast<int>(std::lround(fb.PixelX(x))); };
  auto py = [&](double y) { return static_cast<int>(std::lround(fb.PixelY(y))); };
  // One sample takes 10 plot units and X = 0 lies at 320, so X = -10..10 covers 220 to 420.
  const int row = py(0.5), x0 = px(320 - 100), x1 = px(320 + 100);
  for (int x = x0; x <= x1; ++x) {
    bool dash = (x - x0) % 4 == 0 || (x - x0) % 4 == 3;  // 0x9999: 1001 1001 ...
    EXPECT_EQ(fb.Pixel(x, row) == S.ColorFrame, dash) << x - x0;
  }
  // The step back from X = 10 to X = 0 is not drawn; the last pair is.
  for (int y = py(0.8) + 1; y < row; ++y)
    for (int x = 0; x < fb.Width(); ++x) ASSERT_NE(fb.Pixel(x, y), S.ColorFrame) << x << "," << y;
  int upper = 0;
  for (int x = 0; x < fb.Width(); ++x) upper += fb.Pixel(x, py(0.8)) == S.ColorFrame;
  EXPECT_GT(upper, 0);
  // Two dots in four are lit, so the segment from 0 to 5 gives about half its width; the 2 allows
  // for its ends.
  EXPECT_LE(upper, (px(370) - px(320)) / 2 + 2);
}

TEST_F(PlotTemplateTest, UnusableTemplatesLeaveThePlotWithoutOne) {
  ScratchDir dir;
  dir.Write("STOCK/SHORT.GAB", Table("1,2\r\n", 3));
  // SHORT announces three rows and holds one; no file was written for NOFILE.
  for (const char* name : {"SHORT", "NOFILE", "..\\X"}) {
    SCOPED_TRACE(name);
    Frame(8, "T");
    S.A(1) = 1;
    PlotCall c = Call("S", "R", "A");
    c.reference.name = name;
    platform::ScriptedFrontend f("x");
    platform::SetFrontend(&f);
    EXPECT_FALSE(LoadTemplate(c));
    EXPECT_EQ(f.KeysLeft(), 0u);  // the reader's message waited for its key
    EXPECT_EQ(c.reference.count, 0);
    EXPECT_EQ(c.reference.name, "");
    // f ends with each pass of the loop, so it is detached first.
    platform::SetFrontend(nullptr);
  }
}

}  // namespace
