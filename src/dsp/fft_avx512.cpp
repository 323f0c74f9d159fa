// Built with -mavx512f -mavx512dq -mavx512vl on x86-64, so that the vectors of eight doubles are
// single instructions. Its copy of the stages has internal linkage: nothing of it runs on a
// processor without AVX-512.
#include "dsp/fft_copies.h"
#include "dsp/fft_stages.h"

#if defined(__x86_64__) && defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__AVX512VL__)
const FftStagesCopy kFftAvx512Stages = {[] {
                                          return __builtin_cpu_supports("avx512f") &&
                                                 __builtin_cpu_supports("avx512dq") &&
                                                 __builtin_cpu_supports("avx512vl");
                                        },
                                        RunStages<Oct>};
#else
const FftStagesCopy kFftAvx512Stages = {nullptr, nullptr};
#endif
