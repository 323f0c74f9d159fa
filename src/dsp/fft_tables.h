// The twiddle and reordering tables of the transforms, made once per length and kept.
#pragma once
#include <vector>

#include "base/array.h"

namespace fft_detail {

// Twiddles stored as the arrays are (from 256 bytes on, on a cache line), so that the wide loads
// of a stage's twiddles, each stage starting at a multiple of eight entries, do not straddle lines.
using TwiddleTable = std::vector<double, StaggeredAllocator<double>>;

// The exchanged pairs of a reversal permutation, each once, and the elements that stay.
struct Reordering {
  std::vector<int> a, b, fixed;
};

// The last stage merged with the reordering (n >= 16), in groups of four blocks of four elements:
// the outputs of group c (a multiple of 4 below n/4) go to q n/4 + c + k (q: element of the
// block, k: block of the group, rows q in bit-reversed order for radix 2), its inputs are the
// blocks at from + k' n/4, from = 4 rev(4c) (rev: the transform's reversal). Group `from` has its
// outputs where group c has its inputs and the reverse, so each such pair is kept once (c <= from)
// and computed together in place.
struct LastStageGroups {
  std::vector<int> c, from;
};

// The radix-2 twiddles of every stage, stage after stage (s = n/2, n/4, ..., 1 entries):
// cosine and sine of (j m) (2pi / n), and the bit-reversal exchanges.
struct Radix2Tables {
  int n = 0;
  TwiddleTable cosine, sine;
  Reordering reorder;
  LastStageGroups last;
};

// The twiddles w, w^2, w^3 of every radix-4 stage, stage after stage (s = n/4, n/16, ..., 1
// entries), by the per-stage recurrence w <- w (cos theta + j sign sin theta), and the base-4
// digit-reversal exchanges.
struct Radix4Tables {
  int n = 0;
  TwiddleTable wr, wi, w2r, w2i, w3r, w3i;
  Reordering reorder;
  LastStageGroups last;
};

// The tables for length n (a power of two; of four for radix 4) and direction sign (-1 or +1).
const Radix2Tables& Radix2TablesFor(int n);
const Radix4Tables& Radix4TablesFor(int n, int sign);

}  // namespace fft_detail
