// The transform stages built for processors with AVX2 (four butterflies side by side), chosen at
// run time: the program runs on any x86-64 processor, and elsewhere without them.
#pragma once
#include "dsp/fft.h"

// True when the AVX2 stages were built and the processor has AVX2 (asked once).
bool FftUsesAvx2();
// The stages, the reordering and the scaling of FftTransform in AVX2 code; only when FftUsesAvx2().
void FftStagesAvx2(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll);
