// Shift and complex gain of the frame.
#pragma once
#include <string>

#include "base/array.h"

// mode "T": delay of `value` seconds (phase ramp on the spectrum, elements 0..N-1);
// "F": frequency shift of `value` hertz rounded to whole bins (a line says so when rounded);
// a final "A" first transforms a time-domain pair. Any other mode changes nothing.
void TimeFreqShift(Array<double>& re, Array<double>& im, const std::string& mode, double value);
// A() + jB(), elements 0..N-1, multiplied by r e^(j phi); phi in radians; either domain.
void ComplexGain(double r, double phi);
