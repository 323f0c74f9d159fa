// Library entry 34 (@Digital): a two-path propagation channel, H(f) = 1 - rho e^(-j2pi(f - fn)tau), with a
// notch of S dB at fn; its mean group delay over the symbol band is compensated or added to the
// canal's group delay. The input signal (and the filter record) is kept in the temporary files
// "SIGNAL" and "FILTER" for the auto-adaptive equalizer placed after it.
#pragma once
#include <string>

#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& TwoRaysModel();

// The settings of a two rays model as its canal position holds them.
struct TwoRaysSettings {
  double selectivity = 0;  // depth S of the notch, dB
  double delay = 0;        // relative delay of the second ray, seconds
  double notch = 0;        // notch frequency fn, hertz
  std::string option;      // group-delay option, its first four letters upper-cased ("GD0"...)
};
// True, with its settings, when canal position `pos` holds a two rays model.
bool TwoRaysModelAt(int pos, TwoRaysSettings& settings);
