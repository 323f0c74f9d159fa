// Library entry 7 (@Utilities): how much memory is left, for signal arrays and for the program's small data.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& MemoryModule();
