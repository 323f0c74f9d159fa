/*
 * Turns a value range into the two ends of an axis and its labelled ticks, and places values
 * between those ends. MakeScale picks a step and moves each free end outward to a multiple of it,
 * while a fixed end normally stays where it is. Fraction then relies on the ends and the log flag
 * stored there. Small tolerances keep rounding errors from adding or dropping a step.
 */
#include "figures/axis_ticks.h"

#include <cmath>
#include <cstdio>

namespace figures {

namespace {

// The step of 1, 2, 2.5 or 5 times a power of ten nearest above span / target.
double NiceStep(double span, int target) {
  const double raw = span / target;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // A span of 7 with target 6 gives raw 1.17 and power 1, so 1 is too small and 2 is taken; a raw
  // of 7 passes 5 and falls through to 10.
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (m * power >= raw * (1 - 1e-9)) return m * power;
  return 10 * power;
}

// `v` with as many decimals as the step needs ("0.25", "-3", "1500"); never "-0".
std::string Label(double v, double step) {
  int decimals = 0;
  // A step of 0.25 scales to 2.5 and then to 25, which is whole, so it gets two decimals.
  while (decimals < 12 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                              1e-6 * step * std::pow(10.0, decimals))
    ++decimals;
  if (std::fabs(v) < step * 1e-9) v = 0;
  char text[48];
  if (std::fabs(v) >= 1e7 || (v != 0 && std::fabs(v) < 1e-5 && decimals > 6))
    std::snprintf(text, sizeof text, "%g", v);
  else
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

double AxisScale::Fraction(double v) const {
  if (log) {
    if (!(v > 0)) return NAN;
    return (std::log10(v) - std::log10(from)) / (std::log10(to) - std::log10(from));
  }
  return (v - from) / (to - from);
}

AxisScale MakeScale(double lo, double hi, bool log, bool fixedFrom, bool fixedTo, int target) {
  AxisScale s;
  s.log = log;
  if (log) {
    double a = std::log10(lo), b = std::log10(hi);
    if (b - a < 1e-12) {
      if (!fixedFrom) a -= 1;
      if (!fixedTo) b += 1;
      if (b - a < 1e-12) b = a + 1;
    }
    int first = static_cast<int>(fixedFrom ? std::ceil(a - 1e-9) : std::floor(a + 1e-9));
    int last = static_cast<int>(fixedTo ? std::floor(b + 1e-9) : std::ceil(b - 1e-9));
    // Decades -5 to 7 span 12, so every is 2: first drops to -6 (the second modulo handles a
    // negative remainder) and last rises to 8.
    const int every = last - first > 10 ? (last - first + 9) / 10 : 1;
    if (!fixedFrom) first -= ((first % every) + every) % every;
    if (!fixedTo)
      while ((last - first) % every != 0) ++last;
    s.from = fixedFrom ? std::pow(10.0, a) : std::pow(10.0, first);
    s.to = fixedTo ? std::pow(10.0, b) : std::pow(10.0, last);
    for (int e = first; e <= last; e += every) {
      Tick t;
      t.value = std::pow(10.0, e);
      t.label = "10";
      t.exponent = std::to_string(e);
      s.ticks.push_back(t);
    }
    if (s.ticks.empty())  // a range inside one decade: its two ends
      for (double v : {s.from, s.to}) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", v);
        s.ticks.push_back(Tick{v, text, ""});
      }
    return s;
  }
  if (hi - lo <= 0) {
    // NiceStep needs a positive span, so a single value of 50 becomes 45 to 55; with both ends
    // fixed, hi still moves.
    const double pad = lo != 0 ? std::fabs(lo) * 0.1 : 1;
    if (!fixedFrom) lo -= pad;
    if (!fixedTo) hi += pad;
    if (hi - lo <= 0) hi = lo + pad;
  }
  const double step = NiceStep(hi - lo, target);
  const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
  s.from = fixedFrom ? lo : std::floor(lo / step + 1e-9) * step;
  s.to = fixedTo ? hi : std::ceil(hi / step - 1e-9) * step;
  // For 0.3 to 9.2 and step 2, k runs from 0 to 5; a start fixed at 0.3 makes 2 the first tick.
  const double a = fixedFrom ? first : std::floor(lo / step + 1e-9), b = fixedTo ? last : std::ceil(hi / step - 1e-9);
  for (double k = a; k <= b + 1e-9; k += 1) {
    Tick t;
    t.value = k * step;
    t.label = Label(t.value, step);
    s.ticks.push_back(t);
  }
  return s;
}

}  // namespace figures
