// Library entry 16 (@General purpose): the response of a classical analog filter of Np poles (Butterworth,
// Tchebycheff or Anti-Tchebycheff) applied to the spectrum, as a low-pass used symmetrically
// around the centre of the band or as a band-pass centred on the radio frequency Fo, with its
// minimum phase and group delay, its delay removed, or its magnitude alone.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& CalculatedFilter();
