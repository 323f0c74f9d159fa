// Shift, rotation, phase and complex gain of the frame.
#pragma once
#include <string>

#include "driver/array.h"

void TimeFreqShift(Array<double>& re, Array<double>& im, const std::string& mode, double value);
void RotateArray(Array<double>& x, int n, int shift);
void PhaseOf(double x, double y, double& result);
double PhaseOf(double x, double y);
void ComplexGain(double r, double phi);
