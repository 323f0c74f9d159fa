#include "dsp/fft_tables.h"

#include <cmath>

#include "base/constants.h"

namespace fft_detail {

namespace {

// The reordering of a reversal permutation (rev[i] for i = 0..n-1, n = 2^bits). The pairs are
// ordered in tiles of 4 x 4 indices sharing their middle bits, which keeps the exchanges from colliding in the cache
// (measured fastest at N = 8192); the tile keeps whole base-4 digits for the digit reversal.
Reordering ReorderingOf(const std::vector<int>& rev) {
  int n = static_cast<int>(rev.size());
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  int tileBits = 2;
  while (2 * tileBits > bits) tileBits -= 2;
  int middleBits = bits - 2 * tileBits;
  Reordering r;
  for (int m = 0; m < (1 << middleBits); ++m)
    for (int h = 0; h < (1 << tileBits); ++h)
      for (int l = 0; l < (1 << tileBits); ++l) {
        int i = (h << (bits - tileBits)) | (m << tileBits) | l;
        int partner = rev[static_cast<size_t>(i)];
        if (i > partner) {
          r.a.push_back(i);
          r.b.push_back(partner);
        } else if (i == partner) {
          r.fixed.push_back(i);
        }
      }
  return r;
}

// The groups of the merged last stage for the reversal rev (none below 16 elements), in the
// order of their outputs (measured faster at N = 8192 than tiles of groups sharing cache lines).
LastStageGroups LastStageGroupsOf(const std::vector<int>& rev) {
  int n = static_cast<int>(rev.size());
  LastStageGroups g;
  if (n < 16) return g;
  for (int c = 0; c < n / 4; c += 4) {
    int from = 4 * rev[static_cast<size_t>(4 * c)];
    if (c <= from) {
      g.c.push_back(c);
      g.from.push_back(from);
    }
  }
  return g;
}

}  // namespace

const Radix2Tables& Radix2TablesFor(int n) {
  static Radix2Tables t;
  if (t.n == n) return t;
  t.cosine.clear();
  t.sine.clear();
  double theta = kTwoPi / n;
  for (int s = n / 2, m = 1; s >= 1; s /= 2, m *= 2) {
    for (int j = 0; j < s; ++j) {
      double angle = (j * m) * theta;
      t.cosine.push_back(std::cos(angle));
      t.sine.push_back(std::sin(angle));
    }
  }
  // Bit reversal: the partner r of every i, as the reordering loop finds it.
  std::vector<int> rev(static_cast<size_t>(n));
  for (int i = 0, r = 0; i < n; ++i) {
    rev[static_cast<size_t>(i)] = r;
    int k = n / 2;
    while (k > 0 && k <= r) {
      r -= k;
      k /= 2;
    }
    r += k;
  }
  t.reorder = ReorderingOf(rev);
  t.last = LastStageGroupsOf(rev);
  t.n = n;
  return t;
}

const Radix4Tables& Radix4TablesFor(int n, int sign) {
  static Radix4Tables tables[2];
  Radix4Tables& t = tables[sign > 0 ? 1 : 0];
  if (t.n == n) return t;
  for (auto* v : {&t.wr, &t.wi, &t.w2r, &t.w2i, &t.w3r, &t.w3i}) v->clear();
  double sigma = sign > 0 ? 1.0 : -1.0;
  double theta = kTwoPi / n;
  for (int s = n / 4; s >= 1; s /= 4, theta = 4 * theta) {
    double wr = 1, wi = 0;
    double c = std::cos(theta), d = sigma * std::sin(theta);
    for (int j = 0; j < s; ++j) {
      double w2r = wr * wr - wi * wi, w2i = 2 * wr * wi;
      double w3r = wr * w2r - wi * w2i, w3i = wr * w2i + wi * w2r;
      t.wr.push_back(wr);
      t.wi.push_back(wi);
      t.w2r.push_back(w2r);
      t.w2i.push_back(w2i);
      t.w3r.push_back(w3r);
      t.w3i.push_back(w3i);
      double nr = wr * c - wi * d;
      wi = wr * d + c * wi;
      wr = nr;
    }
  }
  // Base-4 digit reversal: the partner r of every i, as the reordering loop finds it.
  std::vector<int> rev(static_cast<size_t>(n));
  for (int i = 0, r = 0; i < n; ++i) {
    rev[static_cast<size_t>(i)] = r;
    int k = n / 4;
    while (k > 0 && 3 * k <= r) {
      r -= 3 * k;
      k /= 4;
    }
    r += k;
  }
  t.reorder = ReorderingOf(rev);
  t.last = LastStageGroupsOf(rev);
  t.n = n;
  return t;
}

}  // namespace fft_detail
