// Library entry 20 (@General purpose): a memoryless limiter of the envelope. Soft: the amplitude of the fundamental
// of a sine carrier clipped symmetrically at the limitation level, optionally amplified back to
// 0 dB; hard (level -999): every sample brought to amplitude 1, its phase kept.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Limiter();
