// The transform between the time and the frequency domain of the frame.
#pragma once
#include "driver/array.h"

// In place, from S.Domain to the other domain (flipping S.Domain), scaled by dT or dF.
void FFT(Array<double>& re, Array<double>& im);
