// Library entry 35 (@Digital): the auto-adaptive equalizer of a digital canal, a symbol-spaced complex
// transversal filter (with an optional recursive downstream part) whose coefficients adapt symbol
// after symbol by a sign algorithm while the constellation is animated on the graphic screen;
// placed after the two rays model it can also measure a signature, the critical selectivity of
// the channel for a given RMS error.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& AutoAdaptiveEqualizer();
