// Library entry 4 (@Utilities): the signal A() + jB() (in the time or the frequency domain) or the filter
// arrays shown as a table in which any sample can be changed by hand.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& EditionOfArrays();
