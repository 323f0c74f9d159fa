/*
 * Computes one transition-band gain as a power of a sine.
 */
#include "modules/analog/raised_cosine_response.h"

#include <cmath>

#include "base/constants.h"
#include "base/errors.h"

double RaisedCosineTransitionGain(double x, double r, double p) {
  // The angle falls from pi/2 at x = 1 - r to 0 at x = 1 + r.
  double base = std::sin((kQuarterPi + (r - x) * kQuarterPi) / r);
  if (base <= 0) {
    if (p < 0) throw BasicError(kDivisionByZero);
    base = 0;
  }
  return std::pow(base, p * 2);
}
