// The end of an auto-adaptive equalization outside a signature: the whole frame filtered with
// the converged coefficients, and the equalizer's frequency response recorded for the filter
// plots and, on request, in the receiver noise bandwidth.
#pragma once
#include "modules/digital/equalizer_filter.h"

// Filters the whole input of `eq` into S.A, S.B (time domain). The response is the filter's
// output for a unit impulse turned by theta (radians) at sample 0 (recursive taps fed back, the
// outputs of the upstream taps included), scaled to the frame's
// transform (1 / dT), moved to the frequency domain and delayed by `offset` seconds when not 0;
// each bin goes to NoiseBandwidth, between "Y" and "C" when `inNoiseBandwidth`. GroupDelay = 0.
void FinishEqualization(const EqualizerFilter& eq, double theta, double offset, bool inNoiseBandwidth);
