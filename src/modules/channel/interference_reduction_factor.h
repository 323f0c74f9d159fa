// Library entry 8 (@Utilities): placed before ("UPSTREAM") and after ("DOWNSTREAM") the receiver filters, it
// runs them twice, first on the signal shifted to an adjacent channel, then on the signal itself,
// and prints the ratio of the two output powers, the interference reduction factor.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& InterferenceReductionFactor();
