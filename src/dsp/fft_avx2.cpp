// Built with -mavx2 on x86-64 (and nothing else: no fused multiply-add), so that the vectors of
// four doubles are single instructions. Its copy of the stages has internal linkage: nothing of it
// runs on a processor without AVX2.
#include "dsp/fft_avx2.h"

#include "dsp/fft_stages.h"

namespace {

bool allowedAvx2 = true;

}  // namespace

void FftAllowAvx2(bool allowed) { allowedAvx2 = allowed; }

#if defined(__x86_64__) && defined(__AVX2__)

bool FftUsesAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && allowedAvx2;
}

void FftStagesAvx2(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  RunStages<Quad>(re, im, n, sign, radix4, scale, poll);
}

#else

bool FftUsesAvx2() { return false; }

void FftStagesAvx2(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  RunStages<Pair>(re, im, n, sign, radix4, scale, poll);
}

#endif
