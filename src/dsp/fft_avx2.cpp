// Built with -mavx2 on x86-64, so that the vectors of four doubles are single instructions. Its
// copy of the stages has internal linkage: nothing of it runs on a processor without AVX2.
#include "dsp/fft_copies.h"
#include "dsp/fft_stages.h"

#if defined(__x86_64__) && defined(__AVX2__)
const FftStagesCopy kFftAvx2Stages = {[] { return __builtin_cpu_supports("avx2") != 0; }, RunStages<Quad>};
#else
const FftStagesCopy kFftAvx2Stages = {nullptr, nullptr};
#endif
