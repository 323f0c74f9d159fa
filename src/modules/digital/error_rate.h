// Decision and error-rate routines of the digital receivers: the received frame A() + jB(),
// sampled once per symbol, against the symbols the modulator recorded in S.Symbols, with
// Gaussian noise entering through its amplitude ratio b = sqrt(C/N) in the Nyquist bandwidth
// (b = 1E30: no noise). The routines that read the frame bring it to the time domain first.
#pragma once
#include <string>

// erfc(x) by the polynomial approximation of the normal tail; any x.
double Erfc(double x);
// Approximate inverse of Erfc, 0 < p < 1 (error 5 for p <= 0).
double InvErfc(double p);
// k, aq, r such that the theoretical bit error rate at amplitude ratio b is k * Erfc(b / aq);
// r is the peak amplitude of a cross constellation relative to the full square (else 1).
void TheoryConstants(double& k, double& aq, double& r);
// Ideal noiseless decision sample of symbol i (0 <= i < SymbolCount) at peak amplitude 1: the
// level over L - 1 (AM), the two levels over sqrt 2 (L - 1) (QAM), the phase index times pi / M (PM).
void ReferencePoint(int i, double& in, double& quad);
// RMS distance of the decision samples (gain g, phase phi radians, offset o samples) from the
// ideal points, as a fraction of the peak amplitude.
double RmsError(double g, double phi, int o);
// Semi-analytic bit error rate and count of wrongly decided symbol components.
void SymbolBer(double g, double phi, int o, double b, double& ber, int& errors);
// Receiver gain and phase: mode "ALG" closed-form least squares, "BER" / "ERR" a window search
// on the bit error rate / RMS error starting from g, phi.
void TunePhaseGain(double& g, double& phi, const std::string& mode, double b);
// Sampling offset delta (samples, fractional) minimising the BER (mode "BER") or the RMS error.
void TuneSamplingInstant(double g, double phi, double& delta, const std::string& mode, double b);
