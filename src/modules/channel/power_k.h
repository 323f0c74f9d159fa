// Library entry 38 (@Digital): raises the complex signal to the power K or 1/K (modulus to the power, phase
// multiplied or divided), optionally only at the symbol instants, with a limiter or keeping only
// the envelope; in division the root nearest the previous output sample is taken.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& PowerK();
