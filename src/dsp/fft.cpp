#include "dsp/fft.h"

#include "base/errors.h"
#include "dsp/fft_avx2.h"
#include "dsp/fft_avx512.h"
#include "dsp/fft_stages.h"

namespace {

// Element 0 of `a`, after checking once that elements 0..n-1 exist (error 9 otherwise).
double* Elements(Array<double>& a, int n) {
  if (a.Lower() > 0 || a.Upper() < n - 1) throw BasicError(kSubscriptOutOfRange);
  return a.Data() - a.Lower();
}

}  // namespace

bool IsPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

bool IsPowerOfFour(int n) { return IsPowerOfTwo(n) && (n & 0x55555555) != 0; }

void FftTransform(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  if (!IsPowerOfTwo(n) || (radix4 && !IsPowerOfFour(n))) throw BasicError(kIllegalFunctionCall);
  if (FftUsesAvx512())
    FftStagesAvx512(re, im, n, sign, radix4, scale, poll);
  else if (FftUsesAvx2())
    FftStagesAvx2(re, im, n, sign, radix4, scale, poll);
  else
    RunStages<Pair>(re, im, n, sign, radix4, scale, poll);
}

void FftTransform(Array<double>& re, Array<double>& im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  if (!IsPowerOfTwo(n) || (radix4 && !IsPowerOfFour(n))) throw BasicError(kIllegalFunctionCall);
  FftTransform(Elements(re, n), Elements(im, n), n, sign, radix4, scale, poll);
}

void FftRadix2(Array<double>& re, Array<double>& im, int n, int sign, FftPoll poll) {
  FftTransform(re, im, n, sign, false, 1.0, poll);
}

void FftRadix4(Array<double>& re, Array<double>& im, int n, int sign, FftPoll poll) {
  FftTransform(re, im, n, sign, true, 1.0, poll);
}
