// The transform stages built for processors with AVX2 (four butterflies side by side), chosen at
// run time: the program runs on any x86-64 processor, and elsewhere without them.
#pragma once
#include "dsp/fft_poll.h"

// True when the AVX2 stages were built, the processor has AVX2 (asked once) and they are allowed.
bool FftUsesAvx2();
// Allows (the default) or forbids the AVX2 stages, so that both variants can be compared.
void FftAllowAvx2(bool allowed);
// The stages, the reordering and the scaling of FftTransform in AVX2 code; only when FftUsesAvx2().
void FftStagesAvx2(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll);
