#include "dsp/fft.h"

#include <cmath>
#include <string>
#include <vector>

#include "driver/state.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

constexpr double kTwoPi = 6.28318530717958;

// Element 0 of `a`, after checking once that elements 0..n-1 exist (error 9 otherwise).
double* Elements(Array<double>& a, int n) {
  if (a.Lower() > 0 || a.Upper() < n - 1) throw BasicError(kSubscriptOutOfRange);
  return a.Data() - a.Lower();
}

bool IsPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

// cos and sin of q * (2pi / n) for q = 0..n/2-1: every angle (j m) theta the radix-2 stages use.
struct Radix2Twiddles {
  int n = 0;
  std::vector<double> cosine, sine;
};

const Radix2Twiddles& Radix2TableFor(int n) {
  static Radix2Twiddles table;
  if (table.n != n) {
    double theta = kTwoPi / n;
    table.cosine.resize(static_cast<size_t>(n / 2));
    table.sine.resize(static_cast<size_t>(n / 2));
    for (int q = 0; q < n / 2; ++q) {
      double angle = q * theta;
      table.cosine[static_cast<size_t>(q)] = std::cos(angle);
      table.sine[static_cast<size_t>(q)] = std::sin(angle);
    }
    table.n = n;
  }
  return table;
}

// The twiddles w, w^2, w^3 of every radix-4 stage, stage after stage (s = n/4, n/16, ..., 1
// entries), obtained by the per-stage recurrence w <- w (cos theta + j sign sin theta).
struct Radix4Twiddles {
  int n = 0;
  std::vector<double> wr, wi, w2r, w2i, w3r, w3i;
};

const Radix4Twiddles& Radix4TableFor(int n, int sign) {
  static Radix4Twiddles tables[2];
  Radix4Twiddles& t = tables[sign > 0 ? 1 : 0];
  if (t.n == n) return t;
  t.wr.clear(); t.wi.clear(); t.w2r.clear(); t.w2i.clear(); t.w3r.clear(); t.w3i.clear();
  double sigma = sign > 0 ? 1.0 : -1.0;
  double theta = kTwoPi / n;
  for (int s = n / 4; s >= 1; s /= 4, theta = 4 * theta) {
    double wr = 1, wi = 0;
    double c = std::cos(theta), d = sigma * std::sin(theta);
    for (int j = 0; j < s; ++j) {
      double w2r = wr * wr - wi * wi, w2i = 2 * wr * wi;
      double w3r = wr * w2r - wi * w2i, w3i = wr * w2i + wi * w2r;
      t.wr.push_back(wr); t.wi.push_back(wi);
      t.w2r.push_back(w2r); t.w2i.push_back(w2i);
      t.w3r.push_back(w3r); t.w3i.push_back(w3i);
      double nr = wr * c - wi * d;
      wi = wr * d + c * wi;
      wr = nr;
    }
  }
  t.n = n;
  return t;
}

// sigma * v for sigma = +1 or -1, bit for bit.
template <int Sigma>
inline double Signed(double v) { return Sigma < 0 ? -v : v; }

template <int Sigma>
void Radix2Stages(double* re, double* im, int n) {
  const Radix2Twiddles& tw = Radix2TableFor(n);
  const double* cosine = tw.cosine.data();
  const double* sine = tw.sine.data();
  for (int s = n / 2, m = 1; s >= 1; s /= 2, m *= 2) {
    // The butterflies of a stage are independent: visit them block by block.
    for (int p = 0; p < n; p += 2 * s) {
      double* r0 = re + p; double* i0 = im + p;
      double* r1 = r0 + s; double* i1 = i0 + s;
      for (int j = 0; j < s; ++j) {
        PollBreak();
        double c = cosine[j * m], d = Signed<Sigma>(sine[j * m]);
        double ar = r0[j], ai = i0[j], br = r1[j], bi = i1[j];
        r0[j] = ar + br;
        i0[j] = ai + bi;
        double dr = ar - br, di = ai - bi;
        r1[j] = dr * c - di * d;
        i1[j] = dr * d + di * c;
      }
    }
  }
  // Bit reversal by exchanges.
  for (int i = 0, r = 0; i < n; ++i) {
    if (i >= r) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
    int k = n / 2;
    while (k > 0 && k <= r) {
      r -= k;
      k /= 2;
    }
    r += k;
  }
}

template <int Sigma>
void Radix4Stages(double* re, double* im, int n) {
  const Radix4Twiddles& tw = Radix4TableFor(n, Sigma);
  size_t offset = 0;
  for (int s = n / 4; s >= 1; offset += static_cast<size_t>(s), s /= 4) {
    const double* wr = tw.wr.data() + offset; const double* wi = tw.wi.data() + offset;
    const double* w2r = tw.w2r.data() + offset; const double* w2i = tw.w2i.data() + offset;
    const double* w3r = tw.w3r.data() + offset; const double* w3i = tw.w3i.data() + offset;
    for (int p = 0; p < n; p += 4 * s) {
      double* r0 = re + p; double* q0 = im + p;
      double* r1 = r0 + s; double* q1 = q0 + s;
      double* r2 = r1 + s; double* q2 = q1 + s;
      double* r3 = r2 + s; double* q3 = q2 + s;
      for (int j = 0; j < s; ++j) {
        PollBreak();
        double x0r = r0[j], x0i = q0[j], x1r = r1[j], x1i = q1[j];
        double x2r = r2[j], x2i = q2[j], x3r = r3[j], x3i = q3[j];
        double t0r = x0r + x2r, t0i = x0i + x2i;
        double t1r = x0r - x2r, t1i = x0i - x2i;
        double t2r = x1r + x3r, t2i = x1i + x3i;
        double t3r = Signed<Sigma>(x3i - x1i), t3i = Signed<Sigma>(x1r - x3r);
        r0[j] = t0r + t2r;
        q0[j] = t0i + t2i;
        double ur = t1r + t3r, ui = t1i + t3i;
        r1[j] = ur * wr[j] - ui * wi[j];
        q1[j] = ur * wi[j] + ui * wr[j];
        double vr = t0r - t2r, vi = t0i - t2i;
        r2[j] = vr * w2r[j] - vi * w2i[j];
        q2[j] = vr * w2i[j] + vi * w2r[j];
        double yr = t1r - t3r, yi = t1i - t3i;
        r3[j] = yr * w3r[j] - yi * w3i[j];
        q3[j] = yr * w3i[j] + yi * w3r[j];
      }
    }
  }
  // Base-4 digit reversal by exchanges.
  for (int i = 0, r = 0; i < n; ++i) {
    if (i < r) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
    int k = n / 4;
    while (k > 0 && 3 * k <= r) {
      r -= 3 * k;
      k /= 4;
    }
    r += k;
  }
}

// Indicator text at row 2, column 71, in ColorWarn on the text screen; the cursor is kept.
void ShowDomainLabel(const std::string& label) {
  int row = CsrLin(), col = Pos();
  if (S.ScreenMode == 0) Color(S.ColorWarn);
  Locate(2, 71);
  Print(label);
  if (S.ScreenMode == 0) Color(7);
  Locate(row, col);
}

}  // namespace

void FftRadix2(Array<double>& re, Array<double>& im, int n, int sign) {
  if (!IsPowerOfTwo(n)) throw BasicError(kIllegalFunctionCall);
  double* r = Elements(re, n);
  double* i = Elements(im, n);
  if (sign < 0) {
    Radix2Stages<-1>(r, i, n);
  } else {
    Radix2Stages<1>(r, i, n);
  }
}

void FftRadix4(Array<double>& re, Array<double>& im, int n, int sign) {
  if (!IsPowerOfTwo(n) || (n & 0x55555555) == 0) throw BasicError(kIllegalFunctionCall);
  double* r = Elements(re, n);
  double* i = Elements(im, n);
  if (sign < 0) {
    Radix4Stages<-1>(r, i, n);
  } else {
    Radix4Stages<1>(r, i, n);
  }
}

void FFT(Array<double>& re, Array<double>& im) {
  bool toFrequency = S.Domain == "T";
  if (!toFrequency && S.Domain != "F") {
    MessageBox("FFT domain error");
    throw ProgramExit{1};
  }
  int n = S.N;
  ShowDomainLabel(toFrequency ? "   T\x1A" "F   " : "   F\x1A" "T   ");
  int sign = toFrequency ? -1 : 1;
  // log2 n even (n = 4, 16, 64, ...): the radix-4 variant.
  if (IsPowerOfTwo(n) && (n & 0x55555555) != 0) {
    FftRadix4(re, im, n, sign);
  } else {
    FftRadix2(re, im, n, sign);
  }
  double scale = toFrequency ? S.dT : S.dF;
  double* r = Elements(re, n);
  double* i = Elements(im, n);
  for (int k = 0; k < n; ++k) {
    r[k] *= scale;
    i[k] *= scale;
  }
  S.Domain = toFrequency ? "F" : "T";
  ShowDomainLabel(toFrequency ? "Frequency" : "     Time");
}
