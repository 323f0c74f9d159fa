// The gain and carrier phase a try of the auto-adaptive equalizer starts from: least squares on
// the transmitted symbols ("Real" error), or blind ("Estimated"): the mean power of the symbol
// instants for the gain and the power method (the phase of the q-th power, which removes the
// modulation) for the phase.
#pragma once
#include "modules/digital/equalizer_filter.h"

// g (linear) and theta (radians) that bring the symbol instants of the frame (moved to the time
// domain first) onto the constellation of peak 1. False, g and theta unchanged, when the frame is
// zero at every symbol instant.
bool StartingGainPhase(bool estimatedError, const Constellation& c, double& g, double& theta);
