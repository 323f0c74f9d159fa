// Library entry 17 (@General purpose): a filter given point per point, gain (dB) and phase (degrees) at arbitrary
// frequencies of a ".FIL" table of STOCK\, interpolated linearly (in amplitude and in radians)
// onto the frequency grid; its central group delay is printed, added to the canal's group delay
// or compensated.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& PointPerPointFilter();
