// Library entry 32 (@Digital): the x / sin x correction of the spectrum of rectangular pulses of duration T/K
// (T the symbol period of the digital modulator), frozen just below the first zero.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& WhiteningFilter();
