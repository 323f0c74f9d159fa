// The filter step of the two rays model, also applied again by the auto-adaptive equalizer when it
// measures a signature: the frequency response of a two-path channel,
//   H(f) = 1 - rho e^(-j 2 pi (f - fn) tau),  rho = 1 - 10^(-s/20),
// the direct ray plus a second ray of relative gain rho delayed by tau, with a notch of s dB at fn.
#pragma once
#include <string>

// Filters the frame (moved to the frequency domain first, and left there) by H(f): bin k gets
// H(k dF), bin N-k gets H(-k dF) and the band-edge bin N/2, which stands for -N/2 dF in the
// frame's sample order, gets H(-N/2 dF); every bin is multiplied and recorded for the filter
// plots once (the noise-bandwidth file is not opened: the channel is not part of the receiver).
// s: selectivity (notch depth) in dB; tau: delay of the second ray in seconds; fn: notch frequency
// in hertz, relative to the centre of the band.
// gdOut receives the mean group delay of the channel over the symbol band (+-SymbolCount dF / 2),
// in seconds, printed on row 9 as "Group delay"; with gdChoice "GD0" the frame (and, in arrays
// mode, the filter record) is advanced by it, with any other text it is not.
// Needs the symbol rate of a digital modulator upstream (SymbolCount >= 1): without one it raises
// error 11 (division by zero); callers check first.
void TwoRaysFilter(double s, double tau, double fn, double& gdOut, const std::string& gdChoice);
