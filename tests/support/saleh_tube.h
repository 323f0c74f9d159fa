// The tube shipped as STOCK/SAT.TWT: Saleh's model (aa 2.1587, ba 1.1517, ap 4.0033, bp 9.1040)
// with both levels relative to saturation, one row per dB from -40 to +10 dB.
#pragma once
#include <cmath>

// Output level (dB) at input level x dB: 2u / (1 + u^2), u the input amplitude over saturation.
inline double SalehDb(double x) {
  double u = std::pow(10.0, x / 20);
  return 20 * std::log10(2 * u / (1 + u * u));
}

// Output phase shift (degrees) at input level x dB.
inline double SalehDeg(double x) {
  double r2 = std::pow(10.0, x / 10) / 1.1517;
  return 4.0033 * r2 / (1 + 9.1040 * r2) * 180 / std::acos(-1.0);
}
