// Library entry 46 (@Analog): "Differential gain/phase", the measurement placed at the end of a canal that
// begins with "Sine and DC steps". It measures the amplitude and phase of the sine in every sine
// period of the received frame and shows the differential gain (%) and phase (degrees) against
// the step number, the periods around each step transition replaced by the mean of their
// neighbours.
#pragma once
#include <vector>
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& DifferentialGainPhase();

// The arithmetic of the measurement, screen-free.
struct DgDpMeasure {
  std::vector<double> dg;  // per sine period: differential gain, % (0 when the sine kept Ac)
  std::vector<double> dp;  // per sine period: phase less the mean phase, degrees
  double meanPhase = 0;    // mean phase of the middle periods of the steps, degrees
};
// On the time-domain frame S.A: Npa steps of Nbsin periods of N / (Nbsin Npa) samples each, the
// sine of frequency fs (Hz, sampled every S.dT) and peak-to-peak amplitude ac (> 0).
DgDpMeasure MeasureDgDp(int nbsin, int npa, double fs, double ac);
// The values with El/2 periods on each side of every step transition (the one at period 0
// included, the frame being cyclic) replaced by the mean of the two periods just outside them;
// el even, 0 <= el < nbsin.
std::vector<double> SmoothTransitions(const std::vector<double>& values, int nbsin, int npa, int el);
// Largest less smallest value, the extremes starting from -1E-300 and 1E-300 (so the span always
// holds 0).
double TotalVariation(const std::vector<double>& values);
