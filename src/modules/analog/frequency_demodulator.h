// Library entry 45 (@Analog): the instantaneous frequency of the complex envelope, divided by the sensitivity
// of the frequency modulator upstream, as a voltage in the real part (the imaginary part cleared).
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& FrequencyDemodulator();
