#include "graphics/plot_points.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_data.h"
#include "graphics/plot_scale.h"
#include "graphics/plot_settings.h"
#include "state/state.h"
#include "ui/keyboard.h"

namespace {

// Running sum of the squared moduli over the 2h+1 spectral samples around j (indices mod n).
class SmoothingWindow {
 public:
  SmoothingWindow(const double* a, const double* b, int n, int h) : a_(a), b_(b), n_(n), h_(h) {}
  // RMS modulus around j; consecutive calls must step j by one.
  double Rms(int j) {
    // The first call sums the whole window; later calls add the sample that enters and drop the
    // one that leaves. With h 2, going from j 10 to 11 adds sample 13 and drops sample 8. Indices
    // wrap, so going from n - 1 to 0 also counts as one step.
    if (!started_) {
      sum_ = 0;
      for (int t = j - h_; t <= j + h_; ++t) sum_ += Sq(t);
      started_ = true;
    } else {
      sum_ += Sq(j + h_) - Sq(j - h_ - 1);
      // Rounding in the running sum can leave a tiny negative value, which sqrt would turn into
      // NaN.
      if (sum_ < 0) sum_ = 0;
    }
    return std::sqrt(sum_ / (2 * h_ + 1));
  }

 private:
  double Sq(int t) const {
    // In C++ the remainder of a negative t is not positive, hence the added n: t -1 with n 8 gives
    // 7.
    int u = ((t % n_) + n_) % n_;
    return a_[u] * a_[u] + b_[u] * b_[u];
  }
  const double *a_, *b_;
  int n_, h_;
  bool started_ = false;
  double sum_ = 0;
};

// Logarithmic ordinate of a modulus: 20 log10(mod / maxMod) / dynamic + base, at least 0 (0 for a
// zero modulus); dynamic in dB spanned by the height of one curve.
double LogOrdinate(double mod, double maxMod, double dynamic, double base) {
  if (mod <= 0) return 0;
  // A modulus of maxMod / 10 with dynamic 40 and base 1 gives -20 / 40 + 1 = 0.5.
  double y = 20 * std::log10(mod / maxMod) / dynamic + base;
  return y < 0 ? 0 : y;
}

}  // namespace

void WalkPoints(const PlotCall& c, const std::function<void(const PlotPoint&)>& visit) {
  const int n = c.n;
  const double* a = c.first->Data() - c.first->Lower();
  const double* b = c.second->Data() - c.second->Lower();
  const PlotStats& st = c.stats;
  const double W = c.geometry.W;
  const double D = Plot().PlotDynamic;
  const bool eye = c.EyeOn();
  const bool spe = c.Spe();
  const bool filter = c.object == "F";

  int L = CInt(n / c.zoom);
  if (eye) L = n;
  int E = L;
  if (filter || spe) {
    L = n;
    E = n - 1;
  }
  const int step = c.coords == "C" ? c.samplesPerSymbol : 1;
  const double d = eye ? (W / n) * S.SymbolCount * c.zoom : (W / n) * c.zoom;
  const bool polar = c.Polar();
  const bool smooth = polar && c.SignalSpectrum() && c.smoothingHalfWidth > 0;
  SmoothingWindow window(a, b, n, c.smoothingHalfWidth);
  const std::string& arr = c.arrays;
  const bool both = arr == "AB";
  const PlotData data(c);

  PlotPoint p;
  double x = W / 2;
  for (int i = 0; i <= E; i += step) {
    std::string key = PollBreak();
    bool last = !key.empty() && static_cast<unsigned char>(key.back()) == 63;

    int k = CInt(i - L / 2.0);
    int j;
    if (spe)
      j = i;
    else if (c.SignalTime())
      j = ((k + n / 2) % n + n) % n;
    else
      j = k >= 0 ? k : n + k;
    if (j < 0 || j >= n) j = ((j % n) + n) % n;

    if (spe) {
      x = j * W / (n - 1);
    } else if (eye) {
      if (i == 0)
        x = W / 2;
      else if (CInt((i - 1) - c.samplesPerSymbol / 2.0) % c.samplesPerSymbol == 0)
        x = (W / 2) * (1 - ((c.samplesPerSymbol - 2.0) / c.samplesPerSymbol) * c.zoom);
      else
        x += d;
    } else {
      x = W / 2 + k * d;
    }

    const double rA = a[j], rB = b[j];
    double y1 = 0, y2 = 0;
    p.v1 = rA;
    p.v2 = rB;
    if (c.Isotropic()) {
      IsotropicPoint(c, rA, rB, x, y2);
    } else if (spe) {
      y1 = (rA - st.gmin) / (st.gmax - st.gmin);
      y2 = (rB - st.gmin) / (st.gmax - st.gmin);
      p.v1 = data.CurveValue(rA);
      p.v2 = data.CurveValue(rB);
    } else if (c.coords == "R") {
      if (both) {
        y1 = (rA - st.gmin) / (2 * (st.gmax - st.gmin));
        y2 = (rB - st.gmin) / (2 * (st.gmax - st.gmin)) + 0.5;
      } else {
        y1 = (rA - st.minA) / st.spanA;
        y2 = (rB - st.minB) / st.spanB;
      }
    } else if (polar) {
      double mod = 0, phi = 0;
      if (arr != "B") mod = smooth ? window.Rms(j) : std::sqrt(rA * rA + rB * rB);
      if (arr != "A") phi = PhaseOf(rA, rB);
      p.v1 = data.Module(mod);
      p.v2 = PlotData::Degrees(phi);
      if (c.coords == "P") {
        y1 = both ? mod / (2 * st.maxMod) : mod / st.maxMod;
      } else {
        y1 = both ? LogOrdinate(mod, st.maxMod, 2 * D, 0.5) : LogOrdinate(mod, st.maxMod, D, 1);
      }
      y2 = both ? (phi + kPi) / kFourPi + 0.5 : (phi + kPi) / kTwoPi;
    }
    p.i = i;
    p.j = j;
    p.x = ClampCoord(x);
    p.y1 = ClampCoord(y1);
    p.y2 = ClampCoord(y2);
    p.t = data.Abscissa(k, j, x);
    visit(p);
    if (last) break;
  }
}

void DrawPoints(const PlotCall& c) {
  using platform::FigurePart;
  constexpr FigurePart kFirst = FigurePart::kFirstCurve, kSecond = FigurePart::kSecondCurve;
  const std::string& arr = c.arrays;
  const PlotSettings& ps = Plot();
  const bool stems = ps.PlotStems != "N" && (arr == "A" || arr == "B") && !c.Isotropic();
  const bool eye = c.EyeOn();
  const double shift = c.geometry.W * c.zoom;
  double zero = 0;
  if (c.coords == "R") zero = arr == "A" ? -c.stats.minA / c.stats.spanA : -c.stats.minB / c.stats.spanB;
  bool have = false;
  PlotPoint prev;
  const bool speMarks = c.Spe() && ps.PlotMarks == 1;
  // Points drawn alone (stems, constellation dots) have a row when drawn; a polyline's first
  // point has one too, as the start of its first segment.
  const bool alone = speMarks || stems || (arr == "B" && c.coords == "C");
  platform::PlotFigure& figure = platform::Figure();
  figure.SetColumns(PlotData(c).Columns());
  const auto addRow = [&](const PlotPoint& p) {
    if (arr == "A")
      figure.AddRow({p.t, p.v1});
    else if (arr == "B" && !c.Isotropic())
      figure.AddRow({p.t, p.v2});
    else
      figure.AddRow({p.t, p.v1, p.v2});
  };
  WalkPoints(c, [&](const PlotPoint& p) {
    if (have || speMarks || !alone) addRow(p);
    if (speMarks) {
      // Every result point gets its marks, the first one included.
      PlotMark(kFirst, p.x, p.y1, S.ColorKeys, true);
      PlotMark(kSecond, p.x, p.y2, S.ColorFrame, true);
    } else if (have) {
      double px = prev.x;
      if (eye && p.x < px) px -= shift;
      if (arr == "A") {
        if (stems)
          PlotLine(kFirst, p.x, zero, p.x, p.y1, S.ColorFrame);
        else
          PlotLine(kFirst, px, prev.y1, p.x, p.y1, S.ColorFrame);
      } else if (arr == "B" && c.coords == "C") {
        PlotMark(kSecond, p.x, p.y2, S.ColorWarn, ps.PlotMarks == 1);
      } else if (arr == "B") {
        if (stems)
          PlotLine(kSecond, p.x, zero, p.x, p.y2, S.ColorWarn);
        else
          PlotLine(kSecond, px, prev.y2, p.x, p.y2, S.ColorWarn);
      } else if (arr == "AB") {
        PlotLine(kFirst, px, prev.y1, p.x, p.y1, S.ColorFrame);
        PlotLine(kSecond, px, prev.y2, p.x, p.y2, S.ColorWarn);
      } else if (c.Spe()) {
        PlotLine(kFirst, px, prev.y1, p.x, p.y1, S.ColorKeys, platform::kStyleDashed);
        PlotLine(kSecond, px, prev.y2, p.x, p.y2, S.ColorFrame);
      }
    }
    prev = p;
    have = true;
  });
}
