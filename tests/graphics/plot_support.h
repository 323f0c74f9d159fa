// Shared set-up of the plot tests: a clean program state, a front end that records each finished
// plot (pixels and text rows) before its commands are read, and helpers to build small frames.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/adapter.h"
#include "graphics/plot_call.h"
#include "graphics/plot_scale.h"
#include "graphics/plot_settings.h"
#include "graphics/text_cursor.h"
#include "modules/utility/graphics_module.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"

// The text rows 1..R of the screen.
inline std::vector<std::string> TextRows() {
  std::vector<std::string> rows;
  const platform::TextScreen& t = platform::Text();
  for (int r = 1; r <= t.Rows(); ++r) {
    std::string row;
    for (int c = 1; c <= platform::TextScreen::kCols; ++c) row += static_cast<char>(t.At(r, c).ch);
    rows.push_back(row);
  }
  return rows;
}

// Whether some row of `rows` holds `text`.
inline bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

// Pixel column of world abscissa x (0..639) in the mode-9 plot area of a plot with 6 label cells
// on the left: columns 49..638.
inline int PlotColumn(double x) { return static_cast<int>(std::lround(49 + x * (638 - 49) / 639.0)); }

// What the screen showed when a plot was complete.
struct PlotShot {
  std::string name;
  int mode = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<std::string> rows;  // text rows 1..R
  int Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // Number of pixels of `colour` in columns x1..x2, rows y1..y2.
  int Count(int colour, int x1 = 0, int y1 = 0, int x2 = 1 << 20, int y2 = 1 << 20) const {
    int n = 0;
    for (int y = std::max(0, y1); y <= std::min(height - 1, y2); ++y)
      for (int x = std::max(0, x1); x <= std::min(width - 1, x2); ++x)
        if (Pixel(x, y) == colour) ++n;
    return n;
  }
};

// A scripted front end that records every finished plot; `leave` makes the plots end at once
// as in a batch run.
class PlotRecorder : public platform::ScriptedFrontend {
 public:
  explicit PlotRecorder(const std::string& script = "", bool leave = false) : ScriptedFrontend(script), leave_(leave) {}
  bool PlotReady(const std::string& name) override {
    PlotShot s;
    s.name = name;
    const platform::Framebuffer& fb = platform::Graphics();
    s.mode = fb.Mode();
    s.width = fb.Width();
    s.height = fb.Height();
    s.pixels = fb.Pixels();
    s.rows = TextRows();
    shots.push_back(s);
    if (onPlot) onPlot();
    return leave_;
  }
  std::vector<PlotShot> shots;
  std::vector<std::vector<std::string>> waits;   // text screen at every wait for a key
  std::vector<std::vector<uint8_t>> waitPixels;  // graphics pixels at every wait for a key
  std::function<void()> onPlot;

 protected:
  void BeforeWait() override {
    waits.push_back(TextRows());
    waitPixels.push_back(platform::Graphics().Pixels());
  }

 private:
  bool leave_;
};

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
    platform::ResetGraphics();
    ResetPlotSettings();
    ResetTextCursor();
    ResetGraphicsModule();
  }
  void TearDown() override {
    platform::SetFrontend(nullptr);
    platform::ResetGraphics();
    ResetConsole();
  }
  // A frame of n samples in `domain` with dT chosen so that dF = 1 Hz * n / n (dT dF = 1/n).
  static void Frame(int n, const std::string& domain, double dT = 1e-6) {
    S.N = n;
    S.Domain = domain;
    S.dT = dT;
    S.dF = 1 / (n * dT);
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
  }
  // A plot call on S.A/S.B as the plot engine prepares it before drawing.
  static PlotCall Call(const std::string& object, const std::string& coords, const std::string& arrays,
                       const std::string& eye = "N") {
    static Array<std::string> labels(0, 6);
    PlotCall c;
    c.n = S.N;
    c.first = &S.A;
    c.second = &S.B;
    c.object = object;
    c.coords = coords;
    c.arrays = arrays;
    c.eye = eye;
    c.labels = &labels;
    c.samplesPerSymbol = SamplesPerSymbol(S.N);
    GraphGeometryValues geo = GraphGeometry();
    c.geometry = PlotGeometry{geo.width, geo.height, geo.textRows, geo.charHeight, geo.charWidth};
    InitPlotSettings();
    EXPECT_TRUE(ComputeStats(c));
    return c;
  }
};
