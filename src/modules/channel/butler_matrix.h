// Library entry 23 (@General purpose): multiport amplification. Upstream, s input signal files are combined through
// an s x s Butler matrix (a discrete Fourier transform), each combination is amplified by its own
// amplifier curve and written as an output file; downstream, the inverse matrix rebuilds one
// chosen output from those files.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& ButlerMatrix();
