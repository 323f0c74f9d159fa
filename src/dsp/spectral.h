// Phase ramp, rotation, phase and complex gain on plain arrays.
#pragma once
#include "base/array.h"

// Multiplies bin k by e^(j theta k) and bin n-k by e^(-j theta k), k = 1..n/2 (bin n/2 only by
// the second factor): a delay on a spectrum of n bins. The angle is accumulated by addition.
void PhaseRamp(Array<double>& re, Array<double>& im, int n, double theta);
// Cyclic rotation of elements 0..n-1 (n >= 1) in place: new(k) = old((k - shift) mod n).
void RotateArray(Array<double>& x, int n, int shift);
// Phase of x + jy in radians, in [-pi, pi) (0 for 0 + j0).
void PhaseOf(double x, double y, double& result);
double PhaseOf(double x, double y);
// re + j im, elements 0..n-1, multiplied by r e^(j phi); phi in radians.
void ComplexGain(Array<double>& re, Array<double>& im, int n, double r, double phi);
