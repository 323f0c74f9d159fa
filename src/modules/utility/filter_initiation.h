// Library entry 10 (@Utilities): the point of the canal from which the filter visualisation ("ALL") starts
// to accumulate again.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& FilterInitiation();
