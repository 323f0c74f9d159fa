// Library entry 24 (@General purpose): white complex Gaussian noise added to the time samples at a carrier-to-noise
// ratio measured in a given bandwidth (the carrier of amplitude 1 is the reference level).
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& GaussianNoise();
