// The transform stages built for processors with AVX-512 (eight butterflies side by side), chosen
// at run time before the AVX2 ones, which stay for processors without it.
#pragma once
#include "dsp/fft_poll.h"

// True when the AVX-512 stages were built, the processor has AVX-512 F, DQ and VL (asked once) and
// they are allowed.
bool FftUsesAvx512();
// Allows (the default) or forbids the AVX-512 stages, so that the variants can be compared.
void FftAllowAvx512(bool allowed);
// The stages, the reordering and the scaling of FftTransform in AVX-512 code; only when FftUsesAvx512().
void FftStagesAvx512(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll);
