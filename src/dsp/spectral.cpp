#include "dsp/spectral.h"

#include <cmath>

#include "driver/state.h"
#include "dsp/fft.h"
#include "ui/basic_text.h"
#include "ui/console.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kTwoPi = 6.28318530717958;

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

double Quotient(double a, double b) {
  if (b == 0) throw BasicError(kDivisionByZero);
  return a / b;
}

// Multiplies bin k by e^(j theta k) and bin N-k by e^(-j theta k), k = 1..N/2 (bin N/2 only by
// the second factor); the angle is accumulated by addition.
void PhaseRamp(Array<double>& re, Array<double>& im, double theta) {
  int n = S.N;
  int h = n / 2;
  double angle = theta;
  for (int k = 1; k <= h; ++k) {
    double c = std::cos(angle), s = std::sin(angle);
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

}  // namespace

void TimeFreqShift(Array<double>& re, Array<double>& im, const std::string& mode, double value) {
  std::string m = mode;
  if (!m.empty() && m.back() == 'A') {
    m.pop_back();
    if (S.Domain == "T") FFT(re, im);
  }
  if (m == "T") {
    double d = -Quotient(value, S.dT);
    double theta = (d / S.N) * kTwoPi;
    PhaseRamp(re, im, theta);
  } else if (m == "F") {
    double q = Quotient(value, S.dF);
    double h = Int(q + 0.5);
    if (std::fabs(h) > 32767) throw BasicError(kOverflow);
    if (h != q) {
      Print("Frequency shift rounded to ");
      PrintNum(Quotient(h * S.dF, S.Uf));
      Print(S.FreqUnit);
      Print(" i.e. ");
      PrintNum(h);
      PrintLn(" samples");
    }
    RotateArray(re, S.N, static_cast<int>(h));
    RotateArray(im, S.N, static_cast<int>(h));
  }
}

void RotateArray(Array<double>& x, int n, int shift) {
  if (n < 1) throw BasicError(kIllegalFunctionCall);
  if (x.Lower() > 0 || x.Upper() < n - 1) throw BasicError(kSubscriptOutOfRange);
  long d = -static_cast<long>(shift);
  while (d < 0) d += n;
  d %= n;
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

void ComplexGain(double r, double phi) {
  double c = std::cos(phi) * r, s = std::sin(phi) * r;
  for (int n = 0; n < S.N; ++n) {
    double a = S.A(n), b = S.B(n);
    S.A(n) = a * c - b * s;
    S.B(n) = a * s + b * c;
  }
}
