#include "graphics/plot_points.h"

#include "graphics/plot_canvas.h"
#include "graphics/plot_support.h"
#include "platform/frontend.h"

namespace {

std::vector<PlotPoint> Walk(const PlotCall& c) {
  std::vector<PlotPoint> pts;
  WalkPoints(c, [&](const PlotPoint& p) { pts.push_back(p); });
  return pts;
}

class PlotPointsTest : public PlotTest {
 protected:
  void Ramp() {
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = i;
      S.B(i) = -0.5 * i;
    }
  }
};

TEST_F(PlotPointsTest, SpectrumOf32VisitsMinus16To16WithIndex16AtBothEnds) {
  Frame(32, "F");
  Ramp();
  PlotCall c = Call("S", "R", "A");
  auto pts = Walk(c);
  ASSERT_EQ(pts.size(), 33u);
  for (int i = 0; i <= 32; ++i) {
    SCOPED_TRACE(i);
    int k = i - 16;
    EXPECT_EQ(pts[i].j, k >= 0 ? k : 32 + k);
    EXPECT_DOUBLE_EQ(pts[i].x, c.geometry.W / 2.0 + k * c.geometry.W / 32.0);
  }
  EXPECT_EQ(pts.front().j, 16);
  EXPECT_EQ(pts.back().j, 16);
  EXPECT_DOUBLE_EQ(pts.front().x, 0);
  EXPECT_DOUBLE_EQ(pts.back().x, c.geometry.W);
}

TEST_F(PlotPointsTest, TimeSignalRunsFromSample0AndBackAndZoomShowsTheMiddleHalf) {
  Frame(32, "T");
  Ramp();
  PlotCall c = Call("S", "R", "AB");
  auto pts = Walk(c);
  ASSERT_EQ(pts.size(), 33u);
  for (int i = 0; i <= 32; ++i) {
    EXPECT_EQ(pts[i].j, i % 32) << i;
    EXPECT_DOUBLE_EQ(pts[i].x, i * c.geometry.W / 32.0) << i;
  }
  c.zoom = 2;
  pts = Walk(c);
  ASSERT_EQ(pts.size(), 17u);
  EXPECT_EQ(pts.front().j, 8);
  EXPECT_EQ(pts.back().j, 24);
  EXPECT_DOUBLE_EQ(pts.front().x, 0);
  EXPECT_DOUBLE_EQ(pts[8].x, c.geometry.W / 2.0);
  EXPECT_EQ(pts[8].j, 16);
  EXPECT_DOUBLE_EQ(pts.back().x, c.geometry.W);
}

TEST_F(PlotPointsTest, ImpulseResponseIsCentredOnTimeZero) {
  Frame(32, "T");
  Ramp();
  PlotCall c = Call("F", "R", "A");
  auto pts = Walk(c);
  ASSERT_EQ(pts.size(), 32u);  // a filter is drawn for k = -n/2 .. n/2 - 1
  EXPECT_EQ(pts.front().j, 16);
  EXPECT_EQ(pts[16].j, 0);
  EXPECT_DOUBLE_EQ(pts[16].x, c.geometry.W / 2.0);
  EXPECT_EQ(pts.back().j, 15);
}

TEST_F(PlotPointsTest, EyeDiagramPutsSymbolInstantsAtTheCentre) {
  Frame(64, "T");
  S.SymbolCount = 8;  // s = 8
  Ramp();
  PlotCall c = Call("S", "R", "A", "Y");
  ASSERT_EQ(c.samplesPerSymbol, 8);
  auto pts = Walk(c);
  ASSERT_EQ(pts.size(), 65u);
  const double W = c.geometry.W;
  EXPECT_EQ(pts[8].j, 8);
  EXPECT_DOUBLE_EQ(pts[8].x, W / 2);
  EXPECT_DOUBLE_EQ(pts[16].x, W / 2);
  // Each trace restarts at W/8 and ends at W, one symbol period around its instant.
  for (int i : {5, 13, 21}) EXPECT_DOUBLE_EQ(pts[i].x, W / 8) << i;
  for (int i : {12, 20, 28}) EXPECT_DOUBLE_EQ(pts[i].x, W) << i;
  // Drawn, the trace re-enters from the left edge: the first viewport column is lit.
  platform::Graphics().SetMode(S.GraphMode);
  SetPlotArea(c, false);
  DrawPoints(c);
  auto& fb = platform::Graphics();
  int lit = 0;
  for (int y = fb.ViewTop(); y <= fb.ViewBottom(); ++y) lit += fb.Pixel(fb.ViewLeft(), y) == S.ColorFrame;
  EXPECT_GT(lit, 0);
}

TEST_F(PlotPointsTest, ConstellationDrawsOneDotPerSymbol) {
  Frame(32, "T");
  S.SymbolCount = 4;  // s = 8
  const double sym[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  for (int q = 0; q < 4; ++q) {
    S.A(8 * q) = sym[q][0];
    S.B(8 * q) = sym[q][1];
  }
  PlotCall c = Call("S", "C", "B");
  auto pts = Walk(c);
  std::vector<int> visited;
  for (auto& p : pts) visited.push_back(p.i);
  EXPECT_EQ(visited, (std::vector<int>{0, 8, 16, 24, 32}));
  EXPECT_EQ(pts.back().j, 0);
  platform::Graphics().SetMode(S.GraphMode);
  SetPlotArea(c, false);
  DrawPoints(c);
  const auto& px = platform::Graphics().Pixels();
  EXPECT_EQ(std::count(px.begin(), px.end(), S.ColorWarn), 4);
  // Same scale on both axes: the four corners of a square are as far apart across as up.
  double x0, y0, x1, y1;
  IsotropicPoint(c, -1, -1, x0, y0);
  IsotropicPoint(c, 1, 1, x1, y1);
  auto& fb = platform::Graphics();
  double wide = (fb.PixelX(x1) - fb.PixelX(x0)), high = (fb.PixelY(y0) - fb.PixelY(y1));
  // On a 4:3 display a pixel is (4/3)/W of the height wide and 1/H high.
  EXPECT_NEAR(wide * (4.0 / 3.0) / c.geometry.W, high / c.geometry.H, 0.03);
}

TEST_F(PlotPointsTest, SymbolCountsLeftByARefusedModulatorStillEndTheLoop) {
  const struct {
    int symbols;
    const char *coords, *eye;
    int s;
    size_t points;
  } cases[] = {
      {-5, "C", "N", 32, 2},    // no symbols: one step of the whole frame
      {-5, "R", "Y", 32, 33},   // and no eye diagram
      {1000, "C", "N", 1, 33},  // more symbols than samples: one sample per symbol
      {1000, "R", "Y", 1, 33},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.symbols << " " << k.coords << " eye " << k.eye);
    Frame(32, "T");
    Ramp();
    S.SymbolCount = k.symbols;
    PlotCall c = Call("S", k.coords, k.coords == std::string("C") ? "B" : "A", k.eye);
    EXPECT_EQ(c.samplesPerSymbol, k.s);
    EXPECT_EQ(Walk(c).size(), k.points);
  }
}

TEST_F(PlotPointsTest, F5OrQuestionMarkStopsThePlotAtTheCurrentPoint) {
  for (const char* key : {"{POLL}{F5}", "{POLL}?"}) {
    SCOPED_TRACE(key);
    Frame(32, "T");
    Ramp();
    platform::ScriptedFrontend f(std::string("{POLL}x") + key);
    platform::SetFrontend(&f);
    auto pts = Walk(Call("S", "R", "A"));
    EXPECT_EQ(pts.size(), 2u);
    platform::SetFrontend(nullptr);
  }
}

struct OrdinateCase {
  const char* coords;
  const char* arrays;
  double a, b;    // sample 1 (sample 0 is 0 + j0, sample 2 is 2 + j2 at the largest modulus)
  double y1, y2;  // expected ordinates of sample 1 (first curve, second curve); -1: not checked
};

TEST_F(PlotPointsTest, OrdinatesFollowTheCoordinates) {
  const double pi = 3.14159265358979;
  const OrdinateCase cases[] = {
      {"R", "A", 0.5, 1, 0.25, -1},
      {"R", "B", 0.5, 1, -1, 0.5},
      {"R", "AB", 0.5, 1, 0.125, 0.75},  // one scale 0..2 for both, lower and upper half
      {"P", "A", 0, 2 * std::sqrt(2.0) / 2, 0.5, -1},
      {"P", "B", 0, 1, -1, (pi / 2 + pi) / (2 * pi)},
      {"P", "AB", 0, 1, 1 / (2 * std::sqrt(8.0)), (pi / 2 + pi) / (4 * pi) + 0.5},
      {"PL", "A", 0.2, 0.2, 20 * std::log10(0.1) / 40 + 1, -1},  // -20 dB of a 40 dB dynamic
      {"PL", "A", 2e-3, 2e-3, 0, -1},                            // below the dynamic: bottom
      {"PL", "AB", 0.2, 0.2, 20 * std::log10(0.1) / 80 + 0.5, (pi / 4 + pi) / (4 * pi) + 0.5},
  };
  for (const OrdinateCase& oc : cases) {
    SCOPED_TRACE(std::string(oc.coords) + " " + oc.arrays + " " + std::to_string(oc.a));
    Frame(4, "T");
    S.A(1) = oc.a;
    S.B(1) = oc.b;
    S.A(2) = 2;
    S.B(2) = 2;
    PlotCall c = Call("S", oc.coords, oc.arrays);
    auto pts = Walk(c);
    const PlotPoint& p = pts[1];  // i = 1: k = -1, j = 1
    ASSERT_EQ(p.j, 1);
    if (oc.y1 >= 0) {
      EXPECT_NEAR(p.y1, oc.y1, 1e-12);
    }
    if (oc.y2 >= 0) {
      EXPECT_NEAR(p.y2, oc.y2, 1e-12);
    }
    // Sample 0 has a zero modulus: drawn at the bottom of a logarithmic plot.
    if (oc.coords == std::string("PL")) {
      EXPECT_EQ(pts[0].y1, 0);
    }
  }
}

TEST_F(PlotPointsTest, SmoothedSpectrumIsTheRunningRmsOfItsNeighbours) {
  Frame(64, "F");
  for (int i = 0; i < 64; ++i) {
    S.A(i) = std::cos(0.7 * i) + (i % 5);
    S.B(i) = std::sin(1.3 * i);
  }
  PlotCall c = Call("S", "P", "A");
  c.smoothingHalfWidth = 3;
  auto pts = Walk(c);
  ASSERT_EQ(pts.size(), 65u);
  for (const PlotPoint& p : pts) {
    double sum = 0;
    for (int t = p.j - 3; t <= p.j + 3; ++t) {
      int u = ((t % 64) + 64) % 64;
      sum += S.A(u) * S.A(u) + S.B(u) * S.B(u);
    }
    EXPECT_NEAR(p.y1, std::sqrt(sum / 7) / c.stats.maxMod, 1e-12) << p.i;
  }
}

}  // namespace
