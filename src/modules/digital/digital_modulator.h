// Library entry 29 (@Digital): the digital modulator, source of a digital canal. It builds the symbol
// sequence, the AM / QAM / PM frame of one impulse per symbol (or a continuous-phase waveform),
// fixes the time grid (dT, dF) and publishes the modulation descriptors.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& DigitalModulator();
