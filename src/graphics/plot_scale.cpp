/*
 * Turns the raw arrays of a plot into extremes and spans, and these into screen positions.
 * ComputeStats has to run first and return true: IsotropicSpans, and IsotropicPoint through it,
 * divide by a span that ComputeStats has kept from being zero. RowOfOrdinate needs only the
 * geometry and the margins.
 */
#include "graphics/plot_scale.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/errors.h"
#include "state/state.h"

int SamplesPerSymbol(int n) {
  // A count left by a refused modulator setting (negative, or more symbols than 2n) would give
  // no step for the constellation loop and no period for the eye diagram.
  if (S.SymbolCount <= 0) return n;
  // 256 samples over 100 symbols is 2.56 and gives 3; over 1024 symbols it is 0.25, which rounds
  // to 0 and is raised to 1.
  int s = CInt(static_cast<double>(n) / S.SymbolCount);
  return s < 1 ? 1 : s;
}

bool ComputeStats(PlotCall& c) {
  const Array<double>& A = *c.first;
  const Array<double>& B = *c.second;
  // The one range check for the loop below, which reads through raw pointers shifted by the lower
  // bound so that a[i] is element i.
  if (c.n < 1 || A.Lower() > 0 || A.Upper() < c.n - 1 || B.Lower() > 0 || B.Upper() < c.n - 1)
    throw BasicError(kSubscriptOutOfRange);
  const double* a = A.Data() - A.Lower();
  const double* b = B.Data() - B.Lower();
  PlotStats st;
  double maxSq = 0, minSq = 1e300;
  for (int i = 0; i < c.n; ++i) {
    if (a[i] < st.minA) st.minA = a[i];
    if (a[i] > st.maxA) st.maxA = a[i];
    if (b[i] < st.minB) st.minB = b[i];
    if (b[i] > st.maxB) st.maxB = b[i];
    double sq = a[i] * a[i] + b[i] * b[i];
    if (sq > maxSq) maxSq = sq;
    if (sq < minSq) minSq = sq;
  }
  st.maxMod = std::sqrt(maxSq);
  st.minMod = std::sqrt(minSq);
  st.spanA = st.maxA - st.minA;
  st.spanB = st.maxB - st.minB;
  st.gmax = st.maxA > st.maxB ? st.maxA : st.maxB;
  bool ber = c.Spe() && c.labels && c.labels->Lower() <= 0 && c.labels->Upper() >= 0 && (*c.labels)(0) == "BER";
  // Error-rate curves take the higher of the two minima: 1E-6 and 1E-3 give 1E-3.
  if (ber)
    st.gmin = st.minA > st.minB ? st.minA : st.minB;
  else
    st.gmin = st.minA < st.minB ? st.minA : st.minB;
  c.stats = st;
  if (st.spanA == 0 && st.spanB == 0) return false;
  // Result curves are scaled on gmin..gmax, which an error-rate lower bound can close.
  if (c.Spe() && st.gmax == st.gmin) throw BasicError(kDivisionByZero);
  // A flat array gets a tiny span, since the scaling divides by both spans.
  if (c.stats.spanB == 0) c.stats.spanB = c.stats.spanA / 10000;
  if (c.stats.spanA == 0) c.stats.spanA = c.stats.spanB / 10000;
  return true;
}

void IsotropicSpans(const PlotCall& c, double& sx, double& sy) {
  const PlotGeometry& g = c.geometry;
  sx = c.stats.spanA;
  sy = c.stats.spanB;
  double hv = (g.H - 8.0 * (c.margins.High + c.margins.Low)) / g.H;
  double wv = 4.0 * (g.W - 8.0 * (c.margins.Left + c.margins.Right)) / (3.0 * g.W);
  // With no margins, spans of 2 and 1 give r = 2 / (4/3) = 1.5, so sy becomes 1.5; neither span
  // ever shrinks.
  double r = sx * hv / (wv * sy);
  if (r < 1)
    sx = sx / r;
  else
    sy = sy * r;
}

void IsotropicPoint(const PlotCall& c, double a, double b, double& x, double& y) {
  double sx, sy;
  IsotropicSpans(c, sx, sy);
  x = c.geometry.W * ((2 * a - c.stats.maxA - c.stats.minA) / (2 * sx) + 0.5);
  y = (2 * b - c.stats.maxB - c.stats.minB) / (2 * sy) + 0.5;
}

int RowOfOrdinate(const PlotCall& c, double y) {
  const PlotGeometry& g = c.geometry;
  double top = static_cast<double>(g.ch) * c.margins.High;
  double bottom = g.H - static_cast<double>(g.ch) * c.margins.Low;
  double p = (top + bottom) / 2 + (top - bottom) * (y - 0.5) / (1 + 2 * c.verticalMargin);
  // The negated test also catches a value that is not a number, before the conversion to int.
  if (!(std::fabs(p) < 32000)) return 0;
  return static_cast<int>(Int(p * g.R / g.H)) + 1;
}

double ClampCoord(double v) {
  if (!(v > -32768)) return -32768;
  if (v > 32767) return 32767;
  return v;
}
