// Shift, rotation, phase and complex gain of the frame.
#pragma once
#include <string>

#include "driver/array.h"

// mode "T": delay of `value` seconds (phase ramp on the spectrum, elements 0..N-1);
// "F": frequency shift of `value` hertz rounded to whole bins (a line says so when rounded);
// a final "A" first transforms a time-domain pair. Any other mode changes nothing.
void TimeFreqShift(Array<double>& re, Array<double>& im, const std::string& mode, double value);
// Cyclic rotation of elements 0..n-1 (n >= 1) in place: new(k) = old((k - shift) mod n).
void RotateArray(Array<double>& x, int n, int shift);
// Phase of x + jy in radians, in [-pi, pi) (0 for 0 + j0).
void PhaseOf(double x, double y, double& result);
double PhaseOf(double x, double y);
// A() + jB(), elements 0..N-1, multiplied by r e^(j phi); phi in radians; either domain.
void ComplexGain(double r, double phi);
