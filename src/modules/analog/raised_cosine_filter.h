// Library entry 14 (@General purpose): the Nyquist filter of the canal, a real zero-phase raised-cosine response
// (flat pass band, raised-cosine transition of adjustable roll-off, stop band) applied to the
// spectrum, possibly split between transmitter and receiver and included in the noise bandwidth.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& RaisedCosineFilter();
