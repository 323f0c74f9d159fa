// The transform between the time and the frequency domain of the frame.
#pragma once
#include "driver/array.h"

// In place, from S.Domain to the other domain (flipping S.Domain), scaled by dT or dF.
void FFT(Array<double>& re, Array<double>& im);
// The domain indicator at row 2, column 71: "Frequency" when S.Domain is "F", "     Time" otherwise.
void ShowDomainIndicator();

// The two in-place decimation-in-frequency transforms behind FFT, without scaling, domain flip or
// indicator, but with the keyboard poll before every butterfly. Elements 0..n-1 of both arrays;
// sign -1 gives X(k) = sum x(n) e^(-j2pi nk/n), sign +1 the opposite kernel.
// FftRadix2: n a power of two >= 2. FftRadix4: n a power of four >= 4.
void FftRadix2(Array<double>& re, Array<double>& im, int n, int sign);
void FftRadix4(Array<double>& re, Array<double>& im, int n, int sign);
