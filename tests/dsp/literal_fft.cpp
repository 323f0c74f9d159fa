/*
 * Computes reference transforms in place in two phases: butterfly stages with a shrinking stride,
 * which leave the result in digit-reversed order, then exchanges that sort it. The results are
 * compared bit by bit, so regrouping a sum or product can break the tests even where the algebra
 * is the same. Lengths are not checked: n must be a power of two for the first and of four for the
 * second.
 */
#include "dsp/literal_fft.h"

#include <cmath>
#include <utility>

// The radix-2 recipe computed literally: a cosine and a sine per butterfly group, each group
// striding across the array, then the bit reversal by exchanges.
void LiteralRadix2(std::vector<double>& x, std::vector<double>& y, int n, double sigma) {
  // This constant is shorter than 2 * M_PI, and the last bits of the result depend on it.
  const double theta = 6.28318530717958 / n;
  // s * m stays at n / 2: for n = 8 the pairs are 4 and 1, 2 and 2, 1 and 4.
  for (int s = n / 2, m = 1; s >= 1; s /= 2, m *= 2) {
    for (int j = 0; j < s; ++j) {
      double angle = (j * m) * theta;
      double c = std::cos(angle), d = sigma * std::sin(angle);
      for (int p = 0; p < n; p += 2 * s) {
        int i0 = p + j, i1 = i0 + s;
        double ar = x[i0], ai = y[i0], br = x[i1], bi = y[i1];
        x[i0] = ar + br;
        y[i0] = ai + bi;
        x[i1] = (ar - br) * c - (ai - bi) * d;
        y[i1] = (ar - br) * d + (ai - bi) * c;
      }
    }
  }
  for (int i = 0, r = 0; i < n; ++i) {
    // Each pair is exchanged once, when i has reached the larger index; i = r changes nothing.
    if (i >= r) {
      std::swap(x[i], x[r]);
      std::swap(y[i], y[r]);
    }
    // Adds one to r from its top bit downward: for n = 8, r runs 0, 4, 2, 6, 1, 5, 3, 7.
    int k = n / 2;
    while (k > 0 && k <= r) {
      r -= k;
      k /= 2;
    }
    r += k;
  }
}

// The radix-4 recipe computed literally: twiddles by the per-stage recurrence.
void LiteralRadix4(std::vector<double>& x, std::vector<double>& y, int n, double sigma) {
  double theta = 6.28318530717958 / n;
  for (int s = n / 4; s >= 1; s /= 4, theta = 4 * theta) {
    double wr = 1, wi = 0;
    double c = std::cos(theta), d = sigma * std::sin(theta);
    for (int j = 0; j < s; ++j) {
      double w2r = wr * wr - wi * wi, w2i = 2 * wr * wi;
      double w3r = wr * w2r - wi * w2i, w3i = wr * w2i + wi * w2r;
      for (int p = 0; p < n; p += 4 * s) {
        int i0 = p + j, i1 = i0 + s, i2 = i1 + s, i3 = i2 + s;
        double t0r = x[i0] + x[i2], t0i = y[i0] + y[i2];
        double t1r = x[i0] - x[i2], t1i = y[i0] - y[i2];
        double t2r = x[i1] + x[i3], t2i = y[i1] + y[i3];
        // This is the difference of the second and fourth inputs times sigma j.
        double t3r = sigma * (y[i3] - y[i1]), t3i = sigma * (x[i1] - x[i3]);
        x[i0] = t0r + t2r;
        y[i0] = t0i + t2i;
        double ur = t1r + t3r, ui = t1i + t3i;
        x[i1] = ur * wr - ui * wi;
        y[i1] = ur * wi + ui * wr;
        double vr = t0r - t2r, vi = t0i - t2i;
        x[i2] = vr * w2r - vi * w2i;
        y[i2] = vr * w2i + vi * w2r;
        double qr = t1r - t3r, qi = t1i - t3i;
        x[i3] = qr * w3r - qi * w3i;
        y[i3] = qr * w3i + qi * w3r;
      }
      // wi below still needs the old wr, hence the temporary.
      double nr = wr * c - wi * d;
      wi = wr * d + c * wi;
      wr = nr;
    }
  }
  for (int i = 0, r = 0; i < n; ++i) {
    if (i < r) {
      std::swap(x[i], x[r]);
      std::swap(y[i], y[r]);
    }
    // The same count in base 4, where a digit of 3 is cleared and carries: for n = 16, r runs 0,
    // 4, 8, 12, 1, 5.
    int k = n / 4;
    while (k > 0 && 3 * k <= r) {
      r -= 3 * k;
      k /= 4;
    }
    r += k;
  }
}
