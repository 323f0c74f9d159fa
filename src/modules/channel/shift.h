// Library entry 21 (@General purpose): delays the signal by a time, or shifts it in frequency by a whole number of
// frequency steps (a shift between two steps is rounded and the module says so).
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Shift();
