// Library entry 25 (@General purpose): constants added to A() and B() of the time signal, then each axis scaled and
// turned (a -1/+1 frame made 0/+1, or the gain and phase unbalances of a modulator).
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& FrameModification();
