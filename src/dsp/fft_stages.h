// The stages of the two transforms, written once for any vector width. Included by one source file
// per instruction set (plain SSE2, AVX2); each gets its own copy (internal linkage), so code built
// for a wider instruction set is only ever called when the processor has it. Every vector operation
// is element by element, so a result has the same bits whatever the width.
#pragma once
#include <type_traits>

#include "dsp/fft.h"
#include "dsp/fft_tables.h"

namespace {

using fft_detail::Radix2Tables;
using fft_detail::Radix4Tables;
using fft_detail::Reordering;

// The keyboard poll of the transform. Every butterfly counts; the poll (a test of the front end's
// attention flag, and only when it is up a key read handed to the break handler) is made before
// the first butterfly and then once per kPollInterval butterflies (about 0.1 us apart), so that it
// costs nothing next to the arithmetic.
constexpr int kPollInterval = 64;

class PollCountdown {
 public:
  explicit PollCountdown(FftPoll poll) : poll_(poll) {}
  // Called before a run of `butterflies` (1..kPollInterval) butterflies.
  void Before(int butterflies) {
    left_ -= butterflies;
    if (left_ < 0) {
      left_ += kPollInterval;
      if (poll_) poll_();
    }
  }

 private:
  FftPoll poll_;
  int left_ = 0;
};

// The butterflies of a stage are independent of one another: a stage is visited block by
// block, in runs of at most kRun contiguous butterflies (one poll count each).
constexpr int kRun = kPollInterval;

// The reordering exchanges followed by the scaling of every element (done in the same pass: a
// product does not depend on where the element is stored). One array after the other:
// interleaving them makes each load wait on the store to the same offset of the other array.
void Reorder(double* re, double* im, const Reordering& r, double scale) {
  for (double* x : {re, im}) {
    for (size_t e = 0; e < r.a.size(); ++e) {
      double va = x[r.a[e]], vb = x[r.b[e]];
      x[r.a[e]] = vb * scale;
      x[r.b[e]] = va * scale;
    }
    for (int i : r.fixed) x[i] *= scale;
  }
}

// Two or four doubles processed together (GCC/Clang vector extension: element-wise IEEE
// arithmetic, the same bits as the scalar operations; plain scalar code on targets without SIMD).
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));

// The number of doubles in V.
template <class V>
constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(double));

// sigma * v for sigma = +1 or -1, bit for bit.
template <int Sigma, class T>
inline T Signed(T v) {
  return Sigma < 0 ? -v : v;
}

template <class V>
inline V Load(const double* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
inline void Store(double* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// The radix-2 butterfly: a <- a + b, b <- (a - b)(c + j d); V is double, Pair or Quad.
template <class V>
inline void Butterfly(V& ar, V& ai, V& br, V& bi, V c, V d) {
  V dr = ar - br, di = ai - bi;
  ar = ar + br;
  ai = ai + bi;
  br = dr * c - di * d;
  bi = dr * d + di * c;
}

// Radix-2 stage s for the butterflies (e, e + s), e = u .. u + lanes - 1, twiddle index e of the
// stage's table c, sn.
template <int Sigma, class V>
inline void Radix2Butterflies(double* re, double* im, int s, int u, const double* c, const double* sn) {
  V ar = Load<V>(re + u), ai = Load<V>(im + u), br = Load<V>(re + u + s), bi = Load<V>(im + u + s);
  Butterfly<V>(ar, ai, br, bi, Load<V>(c + u), Signed<Sigma>(Load<V>(sn + u)));
  Store<V>(re + u, ar);
  Store<V>(im + u, ai);
  Store<V>(re + u + s, br);
  Store<V>(im + u + s, bi);
}

// f(V-wide step at u) for u = from, from + lanes, ... below to, W-wide while W fits, then Pair-wide
// (from and to even).
template <class W, class F>
inline void ForEachStep(int from, int to, F f) {
  int u = from;
  if constexpr (kLanes < W >> 2)
    for (; u + kLanes<W> <= to; u += kLanes<W>) f(W{}, u);
  for (; u < to; u += 2) f(Pair{}, u);
}

// Radix-2 stage s for the butterflies (e, e + s), e = j .. j + count - 1 (count even,
// contiguous), twiddle index e of the stage's table c, sn.
template <class W, int Sigma>
inline void Radix2Run(double* re, double* im, int s, int j, int count, const double* c, const double* sn) {
  ForEachStep<W>(j, j + count,
                 [&](auto lanes, int u) { Radix2Butterflies<Sigma, decltype(lanes)>(re, im, s, u, c, sn); });
}

// Two successive radix-2 stages, s and h = s/2, on the group of four elements e, e + h, e + s,
// e + s + h (e = j, or the lanes from j on for a vector): the two butterflies of stage s, then
// the two of stage h, each computing exactly what the stage-by-stage order computes.
template <int Sigma, class V>
inline void Radix2TwoStages(double* re, double* im, int s, int j, const double* c1, const double* s1, const double* c2,
                            const double* s2) {
  int h = s / 2;
  V x0r = Load<V>(re + j), x0i = Load<V>(im + j), x1r = Load<V>(re + j + h), x1i = Load<V>(im + j + h);
  V x2r = Load<V>(re + j + s), x2i = Load<V>(im + j + s), x3r = Load<V>(re + j + s + h), x3i = Load<V>(im + j + s + h);
  Butterfly<V>(x0r, x0i, x2r, x2i, Load<V>(c1 + j), Signed<Sigma>(Load<V>(s1 + j)));
  Butterfly<V>(x1r, x1i, x3r, x3i, Load<V>(c1 + j + h), Signed<Sigma>(Load<V>(s1 + j + h)));
  V c = Load<V>(c2 + j), d = Signed<Sigma>(Load<V>(s2 + j));
  Butterfly<V>(x0r, x0i, x1r, x1i, c, d);
  Butterfly<V>(x2r, x2i, x3r, x3i, c, d);
  Store<V>(re + j, x0r);
  Store<V>(im + j, x0i);
  Store<V>(re + j + h, x1r);
  Store<V>(im + j + h, x1i);
  Store<V>(re + j + s, x2r);
  Store<V>(im + j + s, x2i);
  Store<V>(re + j + s + h, x3r);
  Store<V>(im + j + s + h, x3i);
}

// Elements (0, 2) and (1, 3) of the four held in a, b.
inline Pair Evens(Pair a, Pair b) { return __builtin_shufflevector(a, b, 0, 2); }
inline Pair Odds(Pair a, Pair b) { return __builtin_shufflevector(a, b, 1, 3); }

// The stages s = 2 and s = 1 on the four elements at re, im: the butterflies (0, 2) and (1, 3)
// side by side, then (0, 1) and (2, 3) side by side after a transposition.
template <int Sigma>
inline void Radix2LastTwoStages(double* re, double* im, const double* c1, const double* s1, const double* c2,
                                const double* s2) {
  Pair ar = Load<Pair>(re), ai = Load<Pair>(im), br = Load<Pair>(re + 2), bi = Load<Pair>(im + 2);
  Butterfly<Pair>(ar, ai, br, bi, Load<Pair>(c1), Signed<Sigma>(Load<Pair>(s1)));
  Pair xr = Evens(ar, br), xi = Evens(ai, bi), yr = Odds(ar, br), yi = Odds(ai, bi);
  Pair c = {c2[0], c2[0]};
  Pair d = Signed<Sigma>(Pair{s2[0], s2[0]});
  Butterfly<Pair>(xr, xi, yr, yi, c, d);
  Store<Pair>(re, Evens(xr, yr));
  Store<Pair>(im, Evens(xi, yi));
  Store<Pair>(re + 2, Odds(xr, yr));
  Store<Pair>(im + 2, Odds(xi, yi));
}

// Once the blocks of the stages left fit in kTile elements (16 KiB of real and imaginary parts,
// a power of 4), those stages run tile after tile: a butterfly only needs the previous stage's
// values of its own block, so every butterfly computes the same values, in cache.
constexpr int kTile = 1024;
// Radix-4 blocks of s >= kMinRun butterflies are visited in contiguous runs, two butterflies side
// by side; shorter blocks twiddle by twiddle, striding across the array.
constexpr int kMinRun = 4;

// Radix-2 stages s and s/2 (s >= 2) over the `span` elements at re, im; c1, s1 and c2, s2: the
// twiddle tables of the two stages.
template <class W, int Sigma>
void Radix2StagePair(double* re, double* im, int span, int s, const double* c1, const double* s1, const double* c2,
                     const double* s2, PollCountdown& poll) {
  int h = s / 2;
  int run = h < kRun / 4 ? h : kRun / 4;  // groups of four butterflies
  for (int p = 0; p < span; p += 2 * s) {
    double* r = re + p;
    double* i = im + p;
    if (h == 1) {
      poll.Before(4);
      Radix2LastTwoStages<Sigma>(r, i, c1, s1, c2, s2);
      continue;
    }
    for (int j = 0; j < h; j += run) {
      poll.Before(4 * run);
      ForEachStep<W>(j, j + run,
                     [&](auto lanes, int u) { Radix2TwoStages<Sigma, decltype(lanes)>(r, i, s, u, c1, s1, c2, s2); });
    }
  }
}

template <class W, int Sigma>
void Radix2Stages(double* re, double* im, int n, double scale, FftPoll pollHook) {
  const Radix2Tables& t = fft_detail::Radix2TablesFor(n);
  PollCountdown poll(pollHook);
  const double* c = t.cosine.data();
  const double* sn = t.sine.data();
  int s = n / 2;
  int stages = 0;
  for (int q = s; q >= 1; q /= 2) ++stages;
  if (stages % 2 == 1) {
    // An odd number of stages: the first alone, then the others two by two.
    for (int p = 0; p < n; p += 2 * s)
      for (int j = 0; j < s; j += kRun) {
        int count = s - j < kRun ? s - j : kRun;
        poll.Before(count);
        if (s >= 2) {
          Radix2Run<W, Sigma>(re + p, im + p, s, j, count, c, sn);
        } else {  // n = 2: a single butterfly
          double ar = re[p], ai = im[p], br = re[p + 1], bi = im[p + 1];
          Butterfly<double>(ar, ai, br, bi, c[0], Signed<Sigma>(sn[0]));
          re[p] = ar;
          im[p] = ai;
          re[p + 1] = br;
          im[p + 1] = bi;
        }
      }
    c += s;
    sn += s;
    s /= 2;
  }
  for (; s >= 2 && 2 * s > kTile; c += s + s / 2, sn += s + s / 2, s /= 4)
    Radix2StagePair<W, Sigma>(re, im, n, s, c, sn, c + s, sn + s, poll);
  int tile = n < kTile ? n : kTile;
  for (int base = 0; base < n && s >= 2; base += tile) {
    size_t offset = 0;
    for (int q = s; q >= 2; offset += static_cast<size_t>(q + q / 2), q /= 4)
      Radix2StagePair<W, Sigma>(re + base, im + base, tile, q, c + offset, sn + offset, c + offset + q, sn + offset + q,
                                poll);
  }
  Reorder(re, im, t.reorder, scale);
}

// The radix-4 butterfly on x0..x3 at e (x_{q+1} = x_q + s) with twiddles w, w^2, w^3 at w of the
// tables; V is double or a vector (as many butterflies side by side as it has lanes).
template <int Sigma, class V>
inline void Radix4Butterfly(double* r0, double* q0, int s, int e, const Radix4Tables& t, size_t w) {
  auto load = [](const double* p) { return Load<V>(p); };
  auto store = [](double* p, V v) { Store<V>(p, v); };
  double *r1 = r0 + s, *q1 = q0 + s, *r2 = r1 + s, *q2 = q1 + s, *r3 = r2 + s, *q3 = q2 + s;
  V x0r = load(r0 + e), x0i = load(q0 + e), x1r = load(r1 + e), x1i = load(q1 + e);
  V x2r = load(r2 + e), x2i = load(q2 + e), x3r = load(r3 + e), x3i = load(q3 + e);
  V t0r = x0r + x2r, t0i = x0i + x2i;
  V t1r = x0r - x2r, t1i = x0i - x2i;
  V t2r = x1r + x3r, t2i = x1i + x3i;
  V t3r = Signed<Sigma>(x3i - x1i), t3i = Signed<Sigma>(x1r - x3r);
  store(r0 + e, t0r + t2r);
  store(q0 + e, t0i + t2i);
  V wr = load(&t.wr[w]), wi = load(&t.wi[w]);
  V ur = t1r + t3r, ui = t1i + t3i;
  store(r1 + e, ur * wr - ui * wi);
  store(q1 + e, ur * wi + ui * wr);
  V w2r = load(&t.w2r[w]), w2i = load(&t.w2i[w]);
  V vr = t0r - t2r, vi = t0i - t2i;
  store(r2 + e, vr * w2r - vi * w2i);
  store(q2 + e, vr * w2i + vi * w2r);
  V w3r = load(&t.w3r[w]), w3i = load(&t.w3i[w]);
  V yr = t1r - t3r, yi = t1i - t3i;
  store(r3 + e, yr * w3r - yi * w3i);
  store(q3 + e, yr * w3i + yi * w3r);
}

// One radix-4 stage (quarter-block s) over `span` elements; tw: index of the stage's twiddles.
template <class W, int Sigma>
void Radix4Stage(double* re, double* im, int span, int s, const Radix4Tables& t, size_t tw, PollCountdown& poll) {
  if (s >= kMinRun) {
    int run = s < kRun ? s : kRun;
    for (int p = 0; p < span; p += 4 * s)
      for (int j = 0; j < s; j += run) {
        poll.Before(run);
        ForEachStep<W>(0, run, [&](auto lanes, int u) {
          Radix4Butterfly<Sigma, decltype(lanes)>(re + p + j, im + p + j, s, u, t, tw + static_cast<size_t>(j + u));
        });
      }
  } else {
    int blocks = span / (4 * s);
    for (int j = 0; j < s; ++j)
      for (int b = 0; b < blocks; b += kRun) {
        int count = blocks - b < kRun ? blocks - b : kRun;
        poll.Before(count);
        for (int u = 0; u < count; ++u)
          Radix4Butterfly<Sigma, double>(re + j, im + j, s, (b + u) * 4 * s, t, tw + static_cast<size_t>(j));
      }
  }
}

template <class W, int Sigma>
void Radix4Stages(double* re, double* im, int n, double scale, FftPoll pollHook) {
  const Radix4Tables& t = fft_detail::Radix4TablesFor(n, Sigma);
  PollCountdown poll(pollHook);
  size_t offset = 0;
  int s = n / 4;
  for (; 4 * s > kTile; offset += static_cast<size_t>(s), s /= 4) Radix4Stage<W, Sigma>(re, im, n, s, t, offset, poll);
  int tile = n < kTile ? n : kTile;
  for (int base = 0; base < n; base += tile) {
    size_t tw = offset;
    for (int q = s; q >= 1; tw += static_cast<size_t>(q), q /= 4)
      Radix4Stage<W, Sigma>(re + base, im + base, tile, q, t, tw, poll);
  }
  Reorder(re, im, t.reorder, scale);
}

// Both transforms with W the widest vector: the stages, then the reordering and the scaling.
template <class W>
void RunStages(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  if (radix4) {
    if (sign < 0)
      Radix4Stages<W, -1>(re, im, n, scale, poll);
    else
      Radix4Stages<W, 1>(re, im, n, scale, poll);
  } else {
    if (sign < 0)
      Radix2Stages<W, -1>(re, im, n, scale, poll);
    else
      Radix2Stages<W, 1>(re, im, n, scale, poll);
  }
}

}  // namespace
