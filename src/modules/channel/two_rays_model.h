// Library entry 34 (@Digital): a two-path propagation channel, H(f) = 1 - rho e^(-j2pi(f - fn)tau), with a
// notch of S dB at fn; its mean group delay over the symbol band is compensated or added to the
// canal's group delay. The input signal (and the filter record) is kept in the temporary files
// "SIGNAL" and "FILTER" for the auto-adaptive equalizer placed after it.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& TwoRaysModel();
