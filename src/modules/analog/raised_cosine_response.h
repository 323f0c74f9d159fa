// The raised-cosine (Nyquist) response shared by the filters built on it.
#pragma once

// Gain of the transition band at x = f / (B/2), B the Nyquist bandwidth, for roll-off r > 0 and
// share p of the full response (fractions): sin(pi/4 (1 + r - x) / r) raised to the power 2p.
// A sine that rounding makes negative at the band's upper end counts as 0; 0 raised to a negative
// power (a share read as negative from a canal file) raises error 11.
double RaisedCosineTransitionGain(double x, double r, double p);
