#include "graphics/plot_graduations.h"

#include <cmath>

#include "base/basic_text.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_scale.h"
#include "graphics/plot_settings.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

constexpr double kInvSqrt2 = 0.7071067811865475;
constexpr int kInk = platform::kDefaultGraphicsColour;

// Rows are tried in table order and the first one whose two lists hold the coordinates and the
// arrays wins. The left margin also decides how much of the format is printed: six characters of
// "##.#########" make the picture "##.###".
struct GradDefault {
  const char* coords;  // coordinates the row applies to, blank-separated
  const char* arrays;
  const char* format;
  int left;
  double gmax, gmin;
  int K;
};

const GradDefault kDefaults[] = {
    {"R F C", "A B SPE", "##.#########", 6, kInvSqrt2, -kInvSqrt2, 2},
    {"P", "A", "##.#########", 4, 1, 0, 2},
    {"P", "B", "####.#######", 4, 180, -180, 2},
    {"PL", "A", "###.#########", 6, 0, -40, 4},
    {"PL", "B", "####.#######", 4, 180, -180, 2},
};

// Blanks round both the word and the list make whole words match, so "P" is not found in "PL".
bool InList(const std::string& word, const char* list) {
  std::string l = std::string(" ") + list + " ";
  return l.find(" " + word + " ") != std::string::npos;
}

// Ordinate (0..1 for the curve range) of the graduation value v of arrays "A" or "B".
double GraduationOrdinate(const PlotCall& c, double v, bool top) {
  const PlotStats& st = c.stats;
  const PlotSettings& ps = Plot();
  if (c.arrays == "A") {
    if (c.coords == "R") return (v - st.minA) / st.spanA;
    if (c.coords == "P") return v / st.maxMod;
    if (c.coords == "PL") {
      if (c.SignalSpectrum() && ps.PlotZeroDB == "0DB_LEVEL" && S.dF > 0) {
        double g = std::sqrt(1 / (c.smoothingBandwidth * S.dF)) / st.maxMod;
        return (20 * std::log10(g) + v) / ps.PlotDynamic + 1;
      }
      return (v - c.reference.S) / ps.PlotDynamic + 1;
    }
  } else {
    if (c.coords == "R") return (v - st.minB) / st.spanB;
    if (c.Polar()) return top ? 1 : 0;
  }
  double x, y;
  IsotropicPoint(c, v, v, x, y);
  return y;
}

}  // namespace

void DefaultGraduations(PlotCall& c) {
  OrdinateGrads& o = c.ordinate;
  o = OrdinateGrads();
  if (c.arrays == "AB") {
    c.margins.Left = 1;
  } else {
    for (const GradDefault& d : kDefaults) {
      if (!InList(c.coords, d.coords) || !InList(c.arrays, d.arrays)) continue;
      o.format = d.format;
      c.margins.Left = d.left;
      o.gmax_o = d.gmax;
      o.gmin_o = d.gmin;
      o.K = d.K;
      break;
    }
  }
  bool rfc = c.coords == "R" || c.Isotropic();
  if (rfc && c.SignalSpectrum()) o.K = 0;
  if (c.coords == "R" && c.Spe()) {
    o.K = 0;
    c.margins.Left = 3;
    c.margins.High = 2;
    c.margins.Low = 2;
  }
  if (rfc && c.object == "F") {
    o.gmax_o = 1;
    o.gmin_o = -1;
  }
  if (c.coords == "P" && c.SignalSpectrum() && c.arrays == "A") o.K = 0;
  if (o.K == 0) o.gmax_o = o.gmin_o = 0;
}

bool AbscissaStepShown(const PlotCall& c) { return Plot().PlotXStep != 0 && !c.Spe() && !c.Isotropic(); }

double AbscissaDivisions(const PlotCall& c) {
  const double step = Plot().PlotXStep;
  if (!AbscissaStepShown(c)) return 0;
  // In frequency this is the span N * dF over the step. In time the step still counts as a
  // frequency: a frame of 0.01 s with step 1 and Uf 1000 has 10 divisions.
  if (S.Domain == "F") return S.N / (step * S.Uf) * S.dF;
  return S.N * S.dT * step * S.Uf;
}

void DrawVerticalGraduations(const PlotCall& c) {
  if (!AbscissaStepShown(c)) return;
  double D = AbscissaDivisions(c);
  D = c.EyeOn() ? D / S.SymbolCount : D / c.zoom;
  const double f = Plot().PlotHalfShift != "N" ? 0.5 : 0;
  const int W = c.geometry.W;
  // Graduation number of column x; column 0 starts the count (-D/2 + f) without a line.
  auto number = [&](int x) { return Int(((x - W / 2.0) / W) * D + f); };
  double previous = number(0);
  for (int x = 0; x < W; ++x) {
    double g = number(x);
    if (g == previous) continue;
    previous = g;
    PlotLine(platform::FigurePart::kGraduation, x, -c.verticalMargin, x, 1 + c.verticalMargin, kInk, platform::kStyleDotted);
  }
}

void DrawHorizontalGraduations(const PlotCall& c) {
  const OrdinateGrads& o = c.ordinate;
  if (o.K <= 0) return;
  const double y0 = GraduationOrdinate(c, o.gmin_o, false);
  const double y1 = GraduationOrdinate(c, o.gmax_o, true);
  const std::string picture = Left(o.format, c.margins.Left);
  for (int g = 0; g <= o.K; ++g) {
    double frac = static_cast<double>(g) / o.K;
    double y = y0 + frac * (y1 - y0);
    int row = RowOfOrdinate(c, y);
    if (row < 1 || row > c.geometry.R) continue;
    if (!picture.empty()) {
      Locate(row, 1);
      Print(Using(picture, o.gmin_o + frac * (o.gmax_o - o.gmin_o)));
    }
    PlotLine(platform::FigurePart::kGraduation, 0, y, c.geometry.W - 1, y, kInk, platform::kStyleDotted);
  }
  if (!c.Isotropic()) return;
  double x0, x1, unused;
  IsotropicPoint(c, o.gmin_o, o.gmin_o, x0, unused);
  IsotropicPoint(c, o.gmax_o, o.gmax_o, x1, unused);
  for (int g = 0; g <= o.K; ++g) {
    double x = ClampCoord(x0 + (static_cast<double>(g) / o.K) * (x1 - x0));
    PlotLine(platform::FigurePart::kGraduation, x, 0, x, 1, kInk, platform::kStyleDotted);
  }
}

void DrawSpeGraduations(const PlotCall& c) {
  const PlotStats& st = c.stats;
  const PlotGeometry& g = c.geometry;
  // More lines than pixel rows (or columns) would only fill the plot: they are left out.
  if (Int(st.gmax) - Int(st.gmin) <= g.H) {
    for (double v = Int(st.gmin) + 1; v <= Int(st.gmax); ++v) {
      double y = (v - st.gmin) / (st.gmax - st.gmin);
      PlotLine(platform::FigurePart::kGraduation, 1, y, g.W - 1, y, kInk, platform::kStyleDotted);
      int row = RowOfOrdinate(c, y);
      if (row >= 1 && row <= g.R) {
        Locate(row, 1);
        Print(Using("###", v));
      }
    }
  }
  const Array<std::string>& labels = *c.labels;
  const double p = Val(labels(5));
  const double a0 = Val(labels(6));
  if (p <= 0 || c.n < 2) return;
  const double span = c.n - 1;
  if (span / p > g.W) return;
  for (double v = Int(a0) + 1; v <= Int(span / p + a0); ++v) {
    double q = (v - a0) * p;
    double x = q * g.W / span;
    PlotLine(platform::FigurePart::kGraduation, x, -c.verticalMargin, x, 1 + c.verticalMargin, kInk, platform::kStyleDotted);
    std::string text = Str(v);
    double cc = c.margins.Left + (80.0 - c.margins.Left - c.margins.Right) / span * q;
    int col = CInt(ClampCoord(cc));
    if (col > 0 && col + static_cast<int>(text.size()) < 82) {
      Locate(g.R - 1, col);
      Print(text);
    }
  }
}
