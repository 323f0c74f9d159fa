// Library entry 43 (@Analog): the CCIR pre-emphasis network of television, K0 (1 + j w tau) / (1 + j w tau / alpha),
// or its inverse, the de-emphasis, applied to the spectrum.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& PreDeemphasis();
