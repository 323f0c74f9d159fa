#include "modules/analog/raised_cosine_response.h"

#include <cmath>

#include "base/constants.h"
#include "base/errors.h"

double RaisedCosineTransitionGain(double x, double r, double p) {
  double base = std::sin((kQuarterPi + (r - x) * kQuarterPi) / r);
  if (base <= 0) {
    if (p < 0) throw BasicError(kDivisionByZero);
    base = 0;
  }
  // The half share (the usual split between transmitter and receiver) is the sine itself, as
  // pow gives it for the exponent 1, without the call.
  const double exponent = p * 2;
  return exponent == 1 ? base : std::pow(base, exponent);
}
