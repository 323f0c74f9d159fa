// Library entry 5 (@Utilities): the signal A() + jB() saved to a signal file of the directory of temporary
// files (extension ".SIG"), or combined with one (added, multiplied, multiplied by the
// conjugate), in either direction.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Stock();
