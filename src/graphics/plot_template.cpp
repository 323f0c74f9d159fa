/*
 * Reads a reference curve from a table file and draws it in the scale of the plot it lies over.
 * LoadTemplate sets the point count that DrawTemplate tests, so a failed read leaves nothing to
 * draw. DrawTemplate needs the statistics of the plot to be filled in already.
 */
#include "graphics/plot_template.h"

#include <cmath>

#include "base/basic_text.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_settings.h"
#include "state/state.h"
#include "store/table_file.h"

bool LoadTemplate(PlotCall& c) {
  PlotTemplate& t = c.reference;
  t.count = 0;
  int rows = 0;
  Array<double> unused;
  if (!ReadTable(t.name, ".GAB", rows, 2, t.X, t.Y, unused)) {
    t.name.clear();
    return false;
  }
  t.count = rows;
  return true;
}

void DrawTemplate(const PlotCall& c) {
  const PlotTemplate& t = c.reference;
  const std::string& arr = c.arrays;
  if (t.count <= 0 || c.Isotropic() || (arr != "A" && arr != "B")) return;
  const bool time = S.Domain != "F";
  const double step = time ? S.dT : S.dF;
  if (step <= 0) return;
  const double unit = time ? S.Ut : S.Uf;
  const PlotSettings& ps = Plot();
  const PlotStats& st = c.stats;
  const double d = (static_cast<double>(c.geometry.W) / c.n) * c.zoom;
  const int colour = arr == "A" ? S.ColorFrame : S.ColorWarn;
  double px = 0, py = 0;
  for (int i = 0; i < t.count; ++i) {
    double k = t.X(i) * unit / step;
    // Abscissa 0 is the middle of the screen: with W = 640, 256 samples and zoom 1, d is 2.5 and
    // sample 10 falls at 345.
    double x = c.geometry.W / 2.0 + ClampToInt(k) * d;
    double Y = t.Y(i), y;
    if (c.coords == "R") {
      y = arr == "A" ? (Y - st.minA) / st.spanA : (Y - st.minB) / st.spanB;
    } else if (arr == "B") {
      // Phase in degrees: -180 gives 0 and 180 gives 1.
      y = Y / 360 + 0.5;
    } else if (c.coords == "P") {
      y = Y / st.maxMod;
    } else {
      double v = Y - t.S;
      if (ps.PlotZeroDB == "0DB_LEVEL" && c.SignalSpectrum())
        v = Y - 10 * std::log10(c.smoothingBandwidth * S.dF * st.maxMod * st.maxMod);
      // With a dynamic of 40 dB, 0 dB is at 1 and -40 dB at 0.
      y = v / ps.PlotDynamic + 1;
    }
    // An abscissa smaller than the one before starts a new piece of curve; an equal one draws a
    // vertical step.
    if (i > 0 && x >= px) PlotLine(platform::FigurePart::kTemplate, px, py, x, y, colour, platform::kStyleDashed);
    px = x;
    py = y;
  }
}
