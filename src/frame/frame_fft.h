// The transform of the frame between the time and the frequency domain.
#pragma once
#include "base/array.h"

// In place, from S.Domain to the other domain (flipping S.Domain), scaled by dT or dF, with the
// domain indicator and the keyboard poll (break keys) during the transform.
void FFT(Array<double>& re, Array<double>& im);
// The domain indicator at row 2, column 71: "Frequency" when S.Domain is "F", "     Time" otherwise.
void ShowDomainIndicator();
