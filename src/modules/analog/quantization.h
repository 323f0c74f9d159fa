// Library entry 37 (@Digital): the real and imaginary parts of the time signal quantized on 2^k levels (or
// 2^k - 1 levels with a zero level) over a dynamic of -Dyn..+Dyn.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Quantization();
