/*
 * Checks the scale lines and labels that a plot gets on its axes. Some tests prepare a PlotCall
 * with Call, let DefaultGraduations or the test itself choose the scale, draw on the framebuffer
 * and then read pixels or text rows back. Others go through PlotArrays with a PlotRecorder as
 * front end and examine the recorded screen. Both ways work on global state (S, the plot settings
 * and the framebuffer), so a frame and its settings have to be in place before a plot is prepared.
 */
#include "graphics/plot_graduations.h"

#include <set>

#include "graphics/plot_arrays.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_support.h"
#include "platform/frontend.h"

namespace {

class PlotGraduationsTest : public PlotTest {
 protected:
  // Draws on a cleared mode-9 screen with the plot area of c.
  static void Area(const PlotCall& c) {
    platform::Graphics().SetMode(S.GraphMode);
    SetPlotArea(c, false);
  }
  // Pixel columns holding a graduation pixel (default colour) anywhere in the plot area.
  static std::set<int> LitColumns() {
    auto& fb = platform::Graphics();
    // Needs the viewport that Area sets. A set counts a column once however many of its pixels are
    // lit, so a dotted vertical line still adds one entry.
    std::set<int> cols;
    for (int x = fb.ViewLeft(); x <= fb.ViewRight(); ++x)
      for (int y = fb.ViewTop(); y <= fb.ViewBottom(); ++y)
        if (fb.Pixel(x, y) == platform::kDefaultGraphicsColour) cols.insert(x);
    return cols;
  }
};

TEST_F(PlotGraduationsTest, DefaultsByCoordinatesArraysObjectAndDomain) {
  const double r = 0.7071067811865475;
  const struct {
    const char *coords, *arrays, *object, *domain, *format;
    int left;
    double gmax, gmin;
    // Number of steps from gmin to gmax: 4 steps over -40..0 give a line at every 10 dB, and 0
    // goes with a plot that has no graduations.
    int K;
  } cases[] = {
      {"R", "AB", "S", "T", "", 1, 0, 0, 0},
      {"R", "A", "S", "T", "##.#########", 6, r, -r, 2},
      {"R", "B", "S", "F", "##.#########", 6, 0, 0, 0},   // signal spectrum: no graduations
      {"R", "B", "F", "F", "##.#########", 6, 1, -1, 2},  // filter: -1..1
      {"C", "B", "S", "T", "##.#########", 6, r, -r, 2},
      {"P", "A", "S", "T", "##.#########", 4, 1, 0, 2},
      {"P", "A", "S", "F", "##.#########", 4, 0, 0, 0},
      {"P", "B", "S", "F", "####.#######", 4, 180, -180, 2},
      {"PL", "A", "S", "F", "###.#########", 6, 0, -40, 4},
      {"PL", "B", "F", "T", "####.#######", 4, 180, -180, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.coords) + " " + k.arrays + " " + k.object + " " + k.domain);
    Frame(8, k.domain);
    // One nonzero sample makes the largest value and the largest modulus 1, so the expected limits
    // can be read as fractions of the peak.
    S.A(1) = 1;
    PlotCall c = Call(k.object, k.coords, k.arrays);
    DefaultGraduations(c);
    EXPECT_EQ(c.ordinate.format, k.format);
    EXPECT_EQ(c.margins.Left, k.left);
    EXPECT_DOUBLE_EQ(c.ordinate.gmax_o, k.gmax);
    EXPECT_DOUBLE_EQ(c.ordinate.gmin_o, k.gmin);
    EXPECT_EQ(c.ordinate.K, k.K);
  }
}

TEST_F(PlotGraduationsTest, ZeroDbLevelGraduationLiesOnTopForUnitPowerInTheSmoothingBandwidth) {
  Frame(32, "F", 1e-6);  // dF = 31250 Hz
  // These samples lie 60 dB below the peak (20 log10 of 1e-3), well under the 40 dB that the scale
  // covers.
  for (int i = 0; i < 32; ++i) S.A(i) = 1e-3 / S.dF;
  S.A(3) = 1 / S.dF;  // maxMod = 1/dF, smoothing bandwidth = dF
  InitPlotSettings();
  Plot().PlotFrame = "N";
  // With true, PlotReady ends the plot at once, so no key script is needed.
  PlotRecorder f("", true);
  platform::SetFrontend(&f);
  std::string arrays = "A", answer, eye = "N";
  Array<std::string> labels(0, 6);
  PlotArrays(S.N, S.A, S.B, "S", "PL", arrays, labels, answer, eye);
  ASSERT_EQ(f.shots.size(), 1u);
  const auto& rows = f.shots[0].rows;
  ASSERT_EQ(rows.size(), 43u);
  EXPECT_EQ(rows[1].substr(0, 6), "  0.00");   // row 2: the top of the curve range
  EXPECT_EQ(rows[42].substr(0, 6), "-40.00");  // row 43: 40 dB lower
  EXPECT_EQ(rows[21].substr(0, 6), "-20.00");  // row 22: half-way
  // The 0 dB line is dotted along the top row of the plot area.
  const int top = 8 + 1;  // ch * High + 1
  // The range holds 401 columns. More than 50 lit pixels prove that a line is there, and fewer
  // than 300 prove that it is not solid.
  EXPECT_GT(f.shots[0].Count(platform::kDefaultGraphicsColour, 100, top, 500, top), 50);
  EXPECT_LT(f.shots[0].Count(platform::kDefaultGraphicsColour, 100, top, 500, top), 300);
}

TEST_F(PlotGraduationsTest, GraduationsOffTheScreenRowsAreLeftOut) {
  Frame(8, "T");
  S.A(1) = 1;  // minA 0, maxA 1
  PlotCall c = Call("S", "R", "A");
  DefaultGraduations(c);
  // Set after DefaultGraduations, which would overwrite these values. The lines from -10 to -1
  // fall below the curve range 0..1, which already fills rows 2 to 43.
  c.ordinate.gmin_o = -10;
  c.ordinate.gmax_o = 1;
  c.ordinate.K = 11;  // one line per unit: only 0 and 1 fall on text rows
  c.verticalMargin = 0;
  Area(c);
  DrawHorizontalGraduations(c);
  auto rows = TextRows();
  int labelled = 0;
  // A row counts as labelled when its six label cells are not blank.
  for (const std::string& r : rows) labelled += r.substr(0, 6) != "      ";
  EXPECT_EQ(labelled, 2);
  EXPECT_EQ(rows[1].substr(0, 6), " 1.000");
  EXPECT_EQ(rows[42].substr(0, 6), " 0.000");
}

TEST_F(PlotGraduationsTest, SymbolRateStepDrawsOneLinePerSymbolThroughOrBesideTheCentre) {
  Frame(64, "T", 1.0 / (1 << 20));  // binary-exact steps, frequencies in Hz
  S.Uf = 1;
  S.FreqUnit = "Hz";
  S.SymbolCount = 8;
  InitPlotSettings();
  // Call runs InitPlotSettings again, so the test relies on that second run keeping this step and
  // the half shift.
  Plot().PlotXStep = 131072;  // the symbol rate: 1 / (8 dT)
  for (const char* shift : {"N", "Y"}) {
    SCOPED_TRACE(shift);
    Plot().PlotHalfShift = shift;
    S.A(1) = 1;
    PlotCall c = Call("S", "R", "A");
    Area(c);
    DrawVerticalGraduations(c);
    std::set<int> cols = LitColumns();
    auto& fb = platform::Graphics();
    const int centre = static_cast<int>(std::lround(fb.PixelX(c.geometry.W / 2.0)));
    if (std::string(shift) == "N") {
      // Eight symbols of W/8 fill the width. Lines through the centre lie at -3..3 symbols from
      // it, which makes seven; those at -4 and 4 would fall on the edges.
      EXPECT_EQ(cols.size(), 7u);
      EXPECT_TRUE(cols.count(centre));
    } else {
      // Shifted by half a symbol, the lines lie at 0.5, 1.5, 2.5 and 3.5 symbols on both sides of
      // the centre, which makes eight.
      EXPECT_EQ(cols.size(), 8u);
      EXPECT_FALSE(cols.count(centre));
      // The nearest line left of the centre is half a symbol away, W/16. One column either side is
      // accepted for rounding.
      const int half = static_cast<int>(std::lround(fb.PixelX(c.geometry.W / 2.0 - c.geometry.W / 16.0)));
      EXPECT_TRUE(cols.count(half) || cols.count(half + 1) || cols.count(half - 1));
    }
  }
}

TEST_F(PlotGraduationsTest, ResultCurvesGetIntegerLinesOnBothAxes) {
  Array<double> first(0, 10), second(0, 10);
  for (int i = 0; i <= 10; ++i) {
    // The curves start at -5.5 and -4.5 and both end at -1.5, so no limit is itself an integer.
    first(i) = -5.5 + 0.4 * i;
    second(i) = -4.5 + 0.3 * i;
  }
  Array<std::string> labels(0, 6);
  labels(1) = "log10(BER)";
  labels(2) = "C/N in dB";
  labels(5) = "2";    // points per abscissa unit
  labels(6) = "0.5";  // abscissa of point 0
  PlotRecorder f("", true);
  platform::SetFrontend(&f);
  std::string arrays = "SPE", answer, eye = "N";
  PlotArrays(11, first, second, "", "R", arrays, labels, answer, eye);
  ASSERT_EQ(f.shots.size(), 1u);
  const auto& rows = f.shots[0].rows;
  EXPECT_EQ(rows[1].substr(0, 10), "log10(BER)");
  EXPECT_EQ(rows[42].substr(0, 9), "C/N in dB");
  // Abscissa values 1..5 at q = 1, 3, 5, 7, 9 of 10 intervals over columns 3..80.
  const std::string& r = rows[41];
  const int cols[] = {11, 26, 42, 57, 72};
  // The columns count from 1 and string offsets from 0, hence the -1. The two characters are the
  // blank in the sign's place and the digit.
  for (int v = 1; v <= 5; ++v) EXPECT_EQ(r.substr(cols[v - 1] - 1, 2), " " + std::to_string(v)) << v;
  // Ordinate integers -5..-2 (gmin -5.5, gmax -1.5) printed with "###" at column 1.
  int found = 0;
  // Counts over the whole screen, so a missing label or one printed twice changes the total of
  // four.
  for (const std::string& row : rows)
    for (int v = -5; v <= -2; ++v) found += row.substr(0, 3) == " " + std::to_string(v);
  EXPECT_EQ(found, 4);
}

}  // namespace
