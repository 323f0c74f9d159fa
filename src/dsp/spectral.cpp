/*
 * Spectra and sequences are changed in place, without a second array: the phase ramp turns
 * mirrored bins in opposite directions, and the rotation follows cycles of indices.
 */
#include "dsp/spectral.h"

#include <cmath>

#include "base/constants.h"
#include "base/errors.h"

namespace {

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

void PhaseRamp(Array<double>& re, Array<double>& im, int n, double theta) {
  int h = n / 2;
  double angle = theta;
  for (int k = 1; k <= h; ++k) {
    double c = std::cos(angle), s = std::sin(angle);
    // For n = 8, k = 4 is also n - k; without this test the two opposite turns would cancel.
    if (k != n / 2) {
      double r = re(k), i = im(k);
      re(k) = r * c - i * s;
      im(k) = r * s + i * c;
    }
    double r = re(n - k), i = im(n - k);
    re(n - k) = r * c + i * s;
    im(n - k) = i * c - r * s;
    angle = angle + theta;
  }
}

void RotateArray(Array<double>& x, int n, int shift) {
  if (n < 1) throw BasicError(kIllegalFunctionCall);
  if (x.Lower() > 0 || x.Upper() < n - 1) throw BasicError(kSubscriptOutOfRange);
  long d = -static_cast<long>(shift);
  while (d < 0) d += n;
  d %= n;
  // Elements move along cycles until n have moved: n = 6, shift = 2 gives d = 4, so 0 takes 4, 4
  // takes 2 and 2 takes the saved 0; start = 1 does the rest.
  int moved = 0;
  for (int start = 0;; ++start) {
    double saved = x(start);
    int e = start;
    for (;;) {
      int t = static_cast<int>((e + d) % n);
      if (t == start) break;
      x(e) = x(t);
      e = t;
      ++moved;
    }
    x(e) = saved;
    ++moved;
    if (moved == n) return;
  }
}

void PhaseOf(double x, double y, double& result) {
  if (x != 0 && y != 0) {
    result = std::atan(y / x);
    // The arctangent covers only the right half-plane: (-1, 1) gives -pi/4, and adding pi makes it
    // 3pi/4.
    if (x < 0) result += Sign(y) * kPi;
  } else {
    result = 0;
    if (y == 0 && x < 0) result = -kPi;
    if (x == 0) result = Sign(y) * kHalfPi;
  }
}

double PhaseOf(double x, double y) {
  double result;
  PhaseOf(x, y, result);
  return result;
}

void ComplexGain(Array<double>& re, Array<double>& im, int n, double r, double phi) {
  double c = std::cos(phi) * r, s = std::sin(phi) * r;
  for (int k = 0; k < n; ++k) {
    double a = re(k), b = im(k);
    re(k) = a * c - b * s;
    im(k) = a * s + b * c;
  }
}
