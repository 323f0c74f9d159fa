// Library entry 33 (@Digital): the differential demodulation of a PM frame. It counts the symbols whose
// received phase change from the previous symbol departs from the sent one by more than half a
// decision sector, prints the symbol and bit error rates, and replaces the frame by its
// differential product so that a later Graphics module shows the differentially detected signal.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& DifferentialDemodulation();

// The arithmetic of "COMPUTE", on the time-domain frame S.A + jS.B and the descriptors of the
// digital modulator (SymbolCount, Symbols, ModStates, ModVariant):
// the number of symbols whose phase change differs from the sent one by more than pi / M (the
// frame is cyclic: symbol 0 is compared with the last one);
int DifferentialErrors();
// the rotation theta0 (radians) of the product: 0 for 2 phases, pi/4 otherwise, plus pi/M for a
// variant other than "NO";
double DifferentialRotation();
// every sample n replaced by x(n) conj(x(n - ns) e^(j theta0)), n - ns taken cyclically, all
// products on input samples (ns samples per symbol, 1..N).
void DifferentialProduct(int ns, double theta0);
