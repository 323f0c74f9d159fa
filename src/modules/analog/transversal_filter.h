// Library entry 36 (@Digital): a finite-impulse-response filter of 1 + 2 M taps spaced by T / Nss (T the
// symbol period), its taps read from a ".TF" table or taken from the raised-cosine response,
// possibly quantized, applied to the spectrum with a DC gain of 1; analog, digital, or digital
// followed by a sample-and-hold.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& TransversalFilter();
