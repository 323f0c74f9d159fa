// Test support for the differential gain measurement: the soft limiter's characteristic and the
// differential gain that any memoryless curve gives to a small sine riding on a DC level.
#pragma once
#include <cmath>

#include "base/constants.h"

// The amplitude of the fundamental of a sine carrier of amplitude rho clipped at +-vL, as a soft
// limiter without output gain gives it: rho up to vL, else (phi/2 + sin 2phi / 4) rho 4/pi with
// phi = arcsin(vL / rho).
inline double SoftLimited(double rho, double vL) {
  if (rho <= vL) return rho;
  double phi = std::asin(vL / rho);
  return (phi / 2 + std::sin(2 * phi) / 4) * rho * 4 / kPi;
}

// The differential gain (%) `curve` gives to a sine of peak amplitude a on `level`: the
// fundamental of curve(level + a sin t), integrated over one period, relative to a.
template <class Curve>
double PredictedGain(Curve curve, double level, double a) {
  const int k = 20000;
  double sum = 0;
  for (int i = 0; i < k; ++i) {
    double t = kTwoPi * (i + 0.5) / k;
    sum += curve(level + a * std::sin(t)) * std::sin(t);
  }
  return (2 * sum / k / a - 1) * 100;
}
