/*
 * Checks a transform's length, picks the widest usable copy of the stages and runs it on the
 * caller's arrays in place. The calls on checked arrays verify the bounds once, then hand plain
 * pointers to the pointer version, so the stages do no checking per element. The width limit is
 * shared by all callers and read again at every transform.
 */
#include "dsp/fft.h"

#include "base/errors.h"
#include "dsp/fft_copies.h"
#include "dsp/fft_stages.h"

namespace {

// Element 0 of `a`, after checking once that elements 0..n-1 exist (error 9 otherwise).
double* Elements(Array<double>& a, int n) {
  if (a.Lower() > 0 || a.Upper() < n - 1) throw BasicError(kSubscriptOutOfRange);
  // Moves the pointer to index 0: with a lower bound of -2 it advances by two elements.
  return a.Data() - a.Lower();
}

FftWidth widthLimit = FftWidth::kAvx512;

// True when the copy was built and the processor can run it.
bool Usable(const FftStagesCopy& copy) { return copy.run && copy.processorHas(); }

}  // namespace

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, 12 & 11 is 8.
bool IsPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

// The mask keeps the even bit positions: 16 (bit 4) passes, 8 (bit 3) does not.
bool IsPowerOfFour(int n) { return IsPowerOfTwo(n) && (n & 0x55555555) != 0; }

void FftTransform(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  if (!IsPowerOfTwo(n) || (radix4 && !IsPowerOfFour(n))) throw BasicError(kIllegalFunctionCall);
  switch (FftWidthInUse()) {
    case FftWidth::kAvx512:
      kFftAvx512Stages.run(re, im, n, sign, radix4, scale, poll);
      break;
    case FftWidth::kAvx2:
      kFftAvx2Stages.run(re, im, n, sign, radix4, scale, poll);
      break;
    case FftWidth::kSse2:
      RunStages<Pair>(re, im, n, sign, radix4, scale, poll);
      break;
  }
}

void FftLimitWidth(FftWidth widest) { widthLimit = widest; }

FftWidth FftWidthInUse() {
  // The processor is asked once, at the first call; the limit is compared afresh below, relying on
  // the enumerators running from narrow to wide.
  static const bool avx512 = Usable(kFftAvx512Stages), avx2 = Usable(kFftAvx2Stages);
  if (widthLimit >= FftWidth::kAvx512 && avx512) return FftWidth::kAvx512;
  if (widthLimit >= FftWidth::kAvx2 && avx2) return FftWidth::kAvx2;
  return FftWidth::kSse2;
}

void FftTransform(Array<double>& re, Array<double>& im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  // Tested before the bounds, so a bad length gives error 5 even when the arrays are too short as
  // well.
  if (!IsPowerOfTwo(n) || (radix4 && !IsPowerOfFour(n))) throw BasicError(kIllegalFunctionCall);
  FftTransform(Elements(re, n), Elements(im, n), n, sign, radix4, scale, poll);
}

void FftRadix2(Array<double>& re, Array<double>& im, int n, int sign, FftPoll poll) {
  FftTransform(re, im, n, sign, false, 1.0, poll);
}

void FftRadix4(Array<double>& re, Array<double>& im, int n, int sign, FftPoll poll) {
  FftTransform(re, im, n, sign, true, 1.0, poll);
}
