// Library entry 18 (@General purpose): a linear or quadratic amplitude slope, a linear or quadratic group-delay slope,
// or a constant gain and phase rotation, for a signal seen as radio frequency or as baseband.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& SubsidiaryFiltering();
