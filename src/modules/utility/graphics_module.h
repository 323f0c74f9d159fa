// Library entry 3 (@Utilities), "Graphics": plots the signal A() + jB() or the filter FilterRe() + jFilterIm()
// at its position in the canal, in the time or the frequency domain.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& GraphicsModule();
// Forgets the module's choices kept between actions (tests).
void ResetGraphicsModule();
