// Library entry 44 (@Analog): the real part of the time signal, taken as a voltage, frequency-modulates a
// carrier (complex envelope of unit amplitude) with a continuous phase that closes over the frame.
// A digital AM frame is declared a continuous-phase PM frame, its symbols rewritten as phase states.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& FrequencyModulator();

// True, with its modulation sensitivity (in hertz per volt, as typed: per frequency unit), when
// canal position `pos` holds a frequency modulator.
bool FrequencyModulatorAt(int pos, double& sensitivity);
