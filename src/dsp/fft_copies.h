// The copies of the transform stages built for instruction sets wider than the plain one (SSE2 on
// x86-64), each in a file of its own compiled for its set (and nothing else: no fused
// multiply-add); the transform chooses one at run time, so that the program runs on any x86-64
// processor, and elsewhere without them.
#pragma once
#include "dsp/fft_poll.h"

// A copy: `run` does the stages, the reordering and the scaling of FftTransform, and is null when
// the copy was not built (another processor family); processorHas tells whether the processor
// can run it.
struct FftStagesCopy {
  bool (*processorHas)();
  void (*run)(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll);
};

extern const FftStagesCopy kFftAvx2Stages;    // four butterflies side by side
extern const FftStagesCopy kFftAvx512Stages;  // eight
