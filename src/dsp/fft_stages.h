// The stages of the two transforms, written once for any vector width. Included by one source file
// per instruction set (plain SSE2, AVX2, AVX-512); each gets its own copy (internal linkage), so code built
// for a wider instruction set is only ever called when the processor has it. Every vector operation
// is element by element, so a result has the same bits whatever the width.
#pragma once
#include <cstddef>
#include <type_traits>

#include "dsp/fft_poll.h"
#include "dsp/fft_tables.h"

namespace {

using fft_detail::LastStageGroups;
using fft_detail::Radix2Tables;
using fft_detail::Radix4Tables;
using fft_detail::Reordering;

// The keyboard poll of the transform. Every butterfly counts; the poll (a test of the poll's flag,
// and only when it is up a call: a key read handed to the break handler) is made before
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
      if (poll_.call && (!poll_.flag || poll_.flag->load(std::memory_order_relaxed))) poll_.call();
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

// Two, four or eight doubles processed together (GCC/Clang vector extension: element-wise IEEE
// arithmetic, the same bits as the scalar operations; plain scalar code on targets without SIMD).
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef double Oct __attribute__((vector_size(64)));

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

// The radix-2 butterfly: a <- a + b, b <- (a - b)(c + j d); V is double or a vector.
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

// f(V-wide step at u) for u = from, from + lanes, ... below to: the widest vector up to W while it
// fits, then the narrower ones down to Pair (from and to even).
template <class W, class F>
inline void ForEachStep(int from, int to, F f) {
  int u = from;
  if constexpr (kLanes<W> >= 8)
    for (; u + 8 <= to; u += 8) f(Oct{}, u);
  if constexpr (kLanes<W> >= 4)
    for (; u + 4 <= to; u += 4) f(Quad{}, u);
  for (; u < to; u += 2) f(Pair{}, u);
}

// Radix-2 stage s for the butterflies (e, e + s), e = j .. j + count - 1 (count even,
// contiguous), twiddle index e of the stage's table c, sn.
template <class W, int Sigma>
inline void Radix2Run(double* re, double* im, int s, int j, int count, const double* c, const double* sn) {
  ForEachStep<W>(j, j + count,
                 [&](auto lanes, int u) { Radix2Butterflies<Sigma, decltype(lanes)>(re, im, s, u, c, sn); });
}

// The twiddles of two successive radix-2 stages s and h = s/2 for the elements from j on (as many
// as V has lanes): stage s at j and at j + h, stage h at j, each sine signed.
template <int Sigma, class V>
struct TwoStageTwiddles {
  TwoStageTwiddles(int h, int j, const double* c1, const double* s1, const double* c2, const double* s2)
      : c0(Load<V>(c1 + j)),
        d0(Signed<Sigma>(Load<V>(s1 + j))),
        c1(Load<V>(c1 + j + h)),
        d1(Signed<Sigma>(Load<V>(s1 + j + h))),
        c(Load<V>(c2 + j)),
        d(Signed<Sigma>(Load<V>(s2 + j))) {}
  V c0, d0, c1, d1, c, d;
};

// Two successive radix-2 stages, s and h = s/2, on the group of four elements e, e + h, e + s,
// e + s + h (e = j, or the lanes from j on for a vector): the two butterflies of stage s, then
// the two of stage h, each computing exactly what the stage-by-stage order computes.
template <int Sigma, class V>
inline void Radix2TwoStages(double* re, double* im, int s, int j, const TwoStageTwiddles<Sigma, V>& w) {
  int h = s / 2;
  V x0r = Load<V>(re + j), x0i = Load<V>(im + j), x1r = Load<V>(re + j + h), x1i = Load<V>(im + j + h);
  V x2r = Load<V>(re + j + s), x2i = Load<V>(im + j + s), x3r = Load<V>(re + j + s + h), x3i = Load<V>(im + j + s + h);
  Butterfly<V>(x0r, x0i, x2r, x2i, w.c0, w.d0);
  Butterfly<V>(x1r, x1i, x3r, x3i, w.c1, w.d1);
  Butterfly<V>(x0r, x0i, x1r, x1i, w.c, w.d);
  Butterfly<V>(x2r, x2i, x3r, x3i, w.c, w.d);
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

// The last stage merged with the reordering and the scaling (n >= 16): four blocks of four
// elements are loaded and transposed, so that lane k of row q holds element q of block k; the
// butterflies of the four blocks then run side by side, and each row, scaled, is already a
// contiguous run of the reordered result. A row is a Quad, or two Pairs in the two-wide copy.
struct PairOfPairs {
  Pair lo, hi;
};
inline PairOfPairs operator+(PairOfPairs a, PairOfPairs b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline PairOfPairs operator-(PairOfPairs a, PairOfPairs b) { return {a.lo - b.lo, a.hi - b.hi}; }
inline PairOfPairs operator*(PairOfPairs a, PairOfPairs b) { return {a.lo * b.lo, a.hi * b.hi}; }
inline PairOfPairs operator-(PairOfPairs a) { return {-a.lo, -a.hi}; }

// Four lanes for a stage copy whose widest vector is W.
template <class W>
using Row4 = std::conditional_t<kLanes<W> >= 4, Quad, PairOfPairs>;

// v in every lane.
inline void Fill(Quad& r, double v) { r = Quad{v, v, v, v}; }
inline void Fill(PairOfPairs& r, double v) { r = PairOfPairs{Pair{v, v}, Pair{v, v}}; }
template <class R>
inline R Broadcast(double v) {
  R r;
  Fill(r, v);
  return r;
}

// Rows of a, b, c, d exchanged with their columns.
inline void Transpose(Quad& a, Quad& b, Quad& c, Quad& d) {
  Quad t0 = __builtin_shufflevector(a, b, 0, 4, 2, 6), t1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
  Quad t2 = __builtin_shufflevector(c, d, 0, 4, 2, 6), t3 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
  a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  b = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  c = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
inline void Transpose(PairOfPairs& a, PairOfPairs& b, PairOfPairs& c, PairOfPairs& d) {
  PairOfPairs ta = {Evens(a.lo, b.lo), Evens(c.lo, d.lo)}, tb = {Odds(a.lo, b.lo), Odds(c.lo, d.lo)};
  PairOfPairs tc = {Evens(a.hi, b.hi), Evens(c.hi, d.hi)}, td = {Odds(a.hi, b.hi), Odds(c.hi, d.hi)};
  a = ta;
  b = tb;
  c = tc;
  d = td;
}

template <class R>
struct BlockGroup {
  R r[4], i[4];
};

// Row k of a block group (the offset of block k in units of n/4, the row its element k goes to):
// the reversal of two bits for radix 2, of one base-4 digit (no change) for radix 4.
template <bool BitReversed>
constexpr int Row(int k) {
  return BitReversed ? ((k & 1) << 1) | (k >> 1) : k;
}

// The blocks at from + Row(k) quarter (k = 0..3), transposed.
template <bool BitReversed, class R>
inline void LoadBlocks(const double* re, const double* im, int from, int quarter, BlockGroup<R>& g) {
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    g.r[k] = Load<R>(re + from + Row<BitReversed>(k) * quarter);
    g.i[k] = Load<R>(im + from + Row<BitReversed>(k) * quarter);
  }
  Transpose(g.r[0], g.r[1], g.r[2], g.r[3]);
  Transpose(g.i[0], g.i[1], g.i[2], g.i[3]);
}

// Row q of g, times scale, at c + Row(q) quarter.
template <bool BitReversed, class R>
inline void StoreRows(double* re, double* im, int c, int quarter, const BlockGroup<R>& g, R scale) {
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) {
    Store<R>(re + c + Row<BitReversed>(q) * quarter, g.r[q] * scale);
    Store<R>(im + c + Row<BitReversed>(q) * quarter, g.i[q] * scale);
  }
}

// The merged last stage over the groups g; butterflies(group) computes the stage's `perGroup`
// butterflies of a group.
template <bool BitReversed, class R, class F>
void MergedLastStage(double* re, double* im, int n, const LastStageGroups& g, double scale, int perGroup,
                     PollCountdown& poll, F butterflies) {
  int quarter = n / 4;
  R sc = Broadcast<R>(scale);
  for (size_t e = 0; e < g.c.size(); ++e) {
    int c = g.c[e], from = g.from[e];
    BlockGroup<R> x;
    LoadBlocks<BitReversed>(re, im, from, quarter, x);
    if (c == from) {
      poll.Before(perGroup);
      butterflies(x);
      StoreRows<BitReversed>(re, im, c, quarter, x, sc);
      continue;
    }
    // The partner group reads what this one writes: both are computed before either is stored.
    BlockGroup<R> y;
    LoadBlocks<BitReversed>(re, im, c, quarter, y);
    poll.Before(2 * perGroup);
    butterflies(x);
    butterflies(y);
    StoreRows<BitReversed>(re, im, c, quarter, x, sc);
    StoreRows<BitReversed>(re, im, from, quarter, y, sc);
  }
}

// The radix-2 stages s = 2 and s = 1 merged with the reordering; c1, s1 and c2, s2: their twiddles.
template <class W, int Sigma>
void Radix2MergedLastStages(double* re, double* im, int n, const LastStageGroups& g, const double* c1, const double* s1,
                            const double* c2, const double* s2, double scale, PollCountdown& poll) {
  using R = Row4<W>;
  R c10 = Broadcast<R>(c1[0]), d10 = Signed<Sigma>(Broadcast<R>(s1[0]));
  R c11 = Broadcast<R>(c1[1]), d11 = Signed<Sigma>(Broadcast<R>(s1[1]));
  R c20 = Broadcast<R>(c2[0]), d20 = Signed<Sigma>(Broadcast<R>(s2[0]));
  MergedLastStage<true, R>(re, im, n, g, scale, 16, poll, [&](BlockGroup<R>& x) {
    Butterfly<R>(x.r[0], x.i[0], x.r[2], x.i[2], c10, d10);
    Butterfly<R>(x.r[1], x.i[1], x.r[3], x.i[3], c11, d11);
    Butterfly<R>(x.r[0], x.i[0], x.r[1], x.i[1], c20, d20);
    Butterfly<R>(x.r[2], x.i[2], x.r[3], x.i[3], c20, d20);
  });
}

// Once the blocks of the stages left fit in kTile elements (16 KiB of real and imaginary parts,
// a power of 4), those stages run tile after tile: a butterfly only needs the previous stage's
// values of its own block, so every butterfly computes the same values, in cache.
constexpr int kTile = 1024;
// Blocks of fewer butterflies than this per stage are visited twiddle by twiddle, across the blocks.
constexpr int kShortBlock = 64;

// Radix-2 stages s and s/2 (s >= 2) over the `span` elements at re, im; c1, s1 and c2, s2: the
// twiddle tables of the two stages.
template <class W, int Sigma>
void Radix2StagePair(double* re, double* im, int span, int s, const double* c1, const double* s1, const double* c2,
                     const double* s2, PollCountdown& poll) {
  int h = s / 2;
  constexpr int kGroups = kRun / 4;  // groups of four butterflies between two polls
  if (h >= kShortBlock) {
    // Long blocks: contiguous runs of groups, each with its own twiddles.
    for (int p = 0; p < span; p += 2 * s)
      for (int j = 0; j < h; j += kGroups) {
        poll.Before(kRun);
        ForEachStep<W>(j, j + kGroups, [&](auto lanes, int u) {
          using V = decltype(lanes);
          Radix2TwoStages<Sigma, V>(re + p, im + p, s, u, TwoStageTwiddles<Sigma, V>(h, u, c1, s1, c2, s2));
        });
      }
  } else if (h >= 2) {
    // Short blocks: the twiddles of a lane group loaded once for every block.
    int blocks = span / (2 * s);
    ForEachStep<W>(0, h, [&](auto lanes, int j) {
      using V = decltype(lanes);
      TwoStageTwiddles<Sigma, V> w(h, j, c1, s1, c2, s2);
      constexpr int kBlocks = kGroups / kLanes<V>;  // blocks between two polls
      for (int b = 0; b < blocks; b += kBlocks) {
        int count = blocks - b < kBlocks ? blocks - b : kBlocks;
        poll.Before(4 * count * kLanes<V>);
        for (int u = b; u < b + count; ++u) Radix2TwoStages<Sigma, V>(re + u * 2 * s, im + u * 2 * s, s, j, w);
      }
    });
  } else {
    for (int p = 0; p < span; p += 4) {
      poll.Before(4);
      Radix2LastTwoStages<Sigma>(re + p, im + p, c1, s1, c2, s2);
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
  // From 16 elements on, the last two stages are merged with the reordering.
  const bool merged = n >= 16;
  const int last = merged ? 4 : 2;
  for (; s >= last && 2 * s > kTile; c += s + s / 2, sn += s + s / 2, s /= 4)
    Radix2StagePair<W, Sigma>(re, im, n, s, c, sn, c + s, sn + s, poll);
  int tile = n < kTile ? n : kTile;
  for (int base = 0; base < n && s >= last; base += tile) {
    size_t offset = 0;
    for (int q = s; q >= last; offset += static_cast<size_t>(q + q / 2), q /= 4)
      Radix2StagePair<W, Sigma>(re + base, im + base, tile, q, c + offset, sn + offset, c + offset + q, sn + offset + q,
                                poll);
  }
  if (merged) {
    // The n - 1 entries of the tables end with stage 2 (two entries) and stage 1 (one).
    const double* c1 = t.cosine.data() + (n - 4);
    const double* s1 = t.sine.data() + (n - 4);
    Radix2MergedLastStages<W, Sigma>(re, im, n, t.last, c1, s1, c1 + 2, s1 + 2, scale, poll);
  } else {
    Reorder(re, im, t.reorder, scale);
  }
}

// The radix-4 butterfly on x0..x3 (xr, xi) with twiddles w, w^2, w^3, in place.
template <int Sigma, class V>
inline void Radix4Core(V xr[4], V xi[4], V wr, V wi, V w2r, V w2i, V w3r, V w3i) {
  V t0r = xr[0] + xr[2], t0i = xi[0] + xi[2];
  V t1r = xr[0] - xr[2], t1i = xi[0] - xi[2];
  V t2r = xr[1] + xr[3], t2i = xi[1] + xi[3];
  V t3r = Signed<Sigma>(xi[3] - xi[1]), t3i = Signed<Sigma>(xr[1] - xr[3]);
  xr[0] = t0r + t2r;
  xi[0] = t0i + t2i;
  V ur = t1r + t3r, ui = t1i + t3i;
  xr[1] = ur * wr - ui * wi;
  xi[1] = ur * wi + ui * wr;
  V vr = t0r - t2r, vi = t0i - t2i;
  xr[2] = vr * w2r - vi * w2i;
  xi[2] = vr * w2i + vi * w2r;
  V yr = t1r - t3r, yi = t1i - t3i;
  xr[3] = yr * w3r - yi * w3i;
  xi[3] = yr * w3i + yi * w3r;
}

// The twiddles w, w^2, w^3 at index w of the tables, as many as V has lanes.
template <class V>
struct Twiddles {
  Twiddles(const Radix4Tables& t, size_t w)
      : wr(Load<V>(&t.wr[w])),
        wi(Load<V>(&t.wi[w])),
        w2r(Load<V>(&t.w2r[w])),
        w2i(Load<V>(&t.w2i[w])),
        w3r(Load<V>(&t.w3r[w])),
        w3i(Load<V>(&t.w3i[w])) {}
  V wr, wi, w2r, w2i, w3r, w3i;
};

template <>
inline Twiddles<double>::Twiddles(const Radix4Tables& t, size_t w)
    : wr(t.wr[w]), wi(t.wi[w]), w2r(t.w2r[w]), w2i(t.w2i[w]), w3r(t.w3r[w]), w3i(t.w3i[w]) {}

// The radix-4 butterfly on x0..x3 at e (x_{q+1} = x_q + s) with the twiddles w; V is double or a
// vector (as many butterflies side by side as it has lanes).
template <int Sigma, class V>
inline void Radix4Butterfly(double* r0, double* q0, int s, int e, const Twiddles<V>& w) {
  double *r1 = r0 + s, *q1 = q0 + s, *r2 = r1 + s, *q2 = q1 + s, *r3 = r2 + s, *q3 = q2 + s;
  V xr[4] = {Load<V>(r0 + e), Load<V>(r1 + e), Load<V>(r2 + e), Load<V>(r3 + e)};
  V xi[4] = {Load<V>(q0 + e), Load<V>(q1 + e), Load<V>(q2 + e), Load<V>(q3 + e)};
  Radix4Core<Sigma, V>(xr, xi, w.wr, w.wi, w.w2r, w.w2i, w.w3r, w.w3i);
  Store<V>(r0 + e, xr[0]);
  Store<V>(q0 + e, xi[0]);
  Store<V>(r1 + e, xr[1]);
  Store<V>(q1 + e, xi[1]);
  Store<V>(r2 + e, xr[2]);
  Store<V>(q2 + e, xi[2]);
  Store<V>(r3 + e, xr[3]);
  Store<V>(q3 + e, xi[3]);
}

// Eight lanes made of two runs of four, and the reverse (templates: made only in the copy that
// has eight-lane vectors).
template <class H>
inline Oct Join(H a, H b) {
  return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
}
template <class O>
inline Quad Low(O v) {
  return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}
template <class O>
inline Quad High(O v) {
  return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

// The radix-4 stage s = 4 with eight lanes: the four butterflies of two neighbouring blocks of 16
// elements side by side (lanes 0..3 the block at p, lanes 4..7 the one at p + 16).
template <int Sigma>
void Radix4StageOfFourPairs(double* re, double* im, int span, const Radix4Tables& t, size_t tw, PollCountdown& poll) {
  Twiddles<Quad> w4(t, tw);
  Oct wr = Join(w4.wr, w4.wr), wi = Join(w4.wi, w4.wi), w2r = Join(w4.w2r, w4.w2r), w2i = Join(w4.w2i, w4.w2i);
  Oct w3r = Join(w4.w3r, w4.w3r), w3i = Join(w4.w3i, w4.w3i);
  for (int p = 0; p < span; p += 32) {
    poll.Before(8);
    Oct xr[4], xi[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      xr[q] = Join(Load<Quad>(re + p + 4 * q), Load<Quad>(re + p + 16 + 4 * q));
      xi[q] = Join(Load<Quad>(im + p + 4 * q), Load<Quad>(im + p + 16 + 4 * q));
    }
    Radix4Core<Sigma, Oct>(xr, xi, wr, wi, w2r, w2i, w3r, w3i);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      Store<Quad>(re + p + 4 * q, Low(xr[q]));
      Store<Quad>(re + p + 16 + 4 * q, High(xr[q]));
      Store<Quad>(im + p + 4 * q, Low(xi[q]));
      Store<Quad>(im + p + 16 + 4 * q, High(xi[q]));
    }
  }
}

// One radix-4 stage (quarter-block s) over `span` elements; tw: index of the stage's twiddles.
template <class W, int Sigma>
void Radix4Stage(double* re, double* im, int span, int s, const Radix4Tables& t, size_t tw, PollCountdown& poll) {
  if constexpr (kLanes<W> >= 8) {
    if (s == 4 && span % 32 == 0) {
      Radix4StageOfFourPairs<Sigma>(re, im, span, t, tw, poll);
      return;
    }
  }
  if (s >= kShortBlock) {
    // Long blocks: contiguous runs of butterflies, each with its own twiddles.
    for (int p = 0; p < span; p += 4 * s)
      for (int j = 0; j < s; j += kRun) {
        poll.Before(kRun);
        ForEachStep<W>(0, kRun, [&](auto lanes, int u) {
          using V = decltype(lanes);
          Radix4Butterfly<Sigma, V>(re + p + j, im + p + j, s, u, Twiddles<V>(t, tw + static_cast<size_t>(j + u)));
        });
      }
  } else if (s >= 4) {
    // Short blocks: the twiddles of a lane group loaded once for every block.
    int blocks = span / (4 * s);
    ForEachStep<W>(0, s, [&](auto lanes, int j) {
      using V = decltype(lanes);
      Twiddles<V> w(t, tw + static_cast<size_t>(j));
      constexpr int kBlocks = kRun / kLanes<V>;  // blocks between two polls
      for (int b = 0; b < blocks; b += kBlocks) {
        int count = blocks - b < kBlocks ? blocks - b : kBlocks;
        poll.Before(count * kLanes<V>);
        for (int u = b; u < b + count; ++u) Radix4Butterfly<Sigma, V>(re + u * 4 * s, im + u * 4 * s, s, j, w);
      }
    });
  } else {
    // s = 1: one butterfly per block of four (n = 4 only; longer transforms merge this stage
    // with the reordering).
    Twiddles<double> w(t, tw);
    for (int p = 0; p < span; p += 4) {
      poll.Before(1);
      Radix4Butterfly<Sigma, double>(re + p, im + p, 1, 0, w);
    }
  }
}

template <class W, int Sigma>
void Radix4Stages(double* re, double* im, int n, double scale, FftPoll pollHook) {
  const Radix4Tables& t = fft_detail::Radix4TablesFor(n, Sigma);
  PollCountdown poll(pollHook);
  // From 16 elements on, the last stage is merged with the reordering.
  const bool merged = n >= 16;
  const int last = merged ? 4 : 1;
  size_t offset = 0;
  int s = n / 4;
  for (; 4 * s > kTile; offset += static_cast<size_t>(s), s /= 4) Radix4Stage<W, Sigma>(re, im, n, s, t, offset, poll);
  int tile = n < kTile ? n : kTile;
  for (int base = 0; base < n && s >= last; base += tile) {
    size_t tw = offset;
    for (int q = s; q >= last; tw += static_cast<size_t>(q), q /= 4)
      Radix4Stage<W, Sigma>(re + base, im + base, tile, q, t, tw, poll);
  }
  if (!merged) {
    Reorder(re, im, t.reorder, scale);
    return;
  }
  // The twiddles of the last stage (s = 1): its one entry, the last of the tables.
  using R = Row4<W>;
  size_t w = t.wr.size() - 1;
  R wr = Broadcast<R>(t.wr[w]), wi = Broadcast<R>(t.wi[w]), w2r = Broadcast<R>(t.w2r[w]);
  R w2i = Broadcast<R>(t.w2i[w]), w3r = Broadcast<R>(t.w3r[w]), w3i = Broadcast<R>(t.w3i[w]);
  MergedLastStage<false, R>(re, im, n, t.last, scale, 4, poll,
                            [&](BlockGroup<R>& x) { Radix4Core<Sigma, R>(x.r, x.i, wr, wi, w2r, w2i, w3r, w3i); });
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
