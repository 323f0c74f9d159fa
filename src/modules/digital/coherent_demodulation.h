// Library entry 30 (@Digital): the coherent demodulation, receiver of a digital canal. It finds the carrier
// phase, the gain and the symbol timing against the symbols the modulator sent, applies the delay
// and rotation, and reports the semi-analytic bit error rate at a theoretical C/N.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& CoherentDemodulation();
