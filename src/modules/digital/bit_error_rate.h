// Library entry 31 (@Digital): the bit error rate of the received signal against the C/N in the Nyquist
// bandwidth, next to the theoretical rate of an undistorted signal (a table and a plot), and the
// degradation in dB for each rate 10^-K from 10^-K1 to 10^-K2, published for module Loop and
// offered for a ".BER" file in the directory of temporary files.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& BitErrorRate();
