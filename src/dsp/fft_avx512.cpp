// Built with -mavx512f -mavx512dq -mavx512vl on x86-64 (no fused multiply-add: contraction is off
// for every file), so that the vectors of eight doubles are single instructions. Its copy of the
// stages has internal linkage: nothing of it runs on a processor without AVX-512.
#include "dsp/fft_avx512.h"

#include "dsp/fft_stages.h"

namespace {

bool allowedAvx512 = true;

}  // namespace

void FftAllowAvx512(bool allowed) { allowedAvx512 = allowed; }

#if defined(__x86_64__) && defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__AVX512VL__)

bool FftUsesAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                          __builtin_cpu_supports("avx512vl");
  return has && allowedAvx512;
}

void FftStagesAvx512(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  RunStages<Oct>(re, im, n, sign, radix4, scale, poll);
}

#else

bool FftUsesAvx512() { return false; }

void FftStagesAvx512(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll) {
  RunStages<Pair>(re, im, n, sign, radix4, scale, poll);
}

#endif
