// Library entry 22 (@General purpose): adds to the signal copies of itself, each shifted in frequency, delayed and
// attenuated (interferers with the same modulation and bit rate), entered on the keyboard or read
// from a ".PER" table.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Interferences();
