// Library entry 15 (@General purpose): a real Gaussian response exp(-g f^2) of a given 3 dB bandwidth applied to the
// spectrum, possibly included in the noise bandwidth.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& GaussianFilter();
