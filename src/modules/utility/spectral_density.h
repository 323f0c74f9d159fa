// Library entry 9 (@Utilities): the power spectral density of the signal at up to 16 frequencies given as
// differences from the centre of the frame, averaged over a computation bandwidth and expressed
// in dBW per measuring bandwidth; each density is published as a result for module Loop.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& SpectralDensity();
