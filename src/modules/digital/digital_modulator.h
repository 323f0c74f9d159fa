// Library entry 29 (@Digital): the digital modulator, source of a digital canal. It builds the symbol
// sequence, the AM / QAM / PM frame of one impulse per symbol (or a continuous-phase waveform),
// fixes the time grid (dT, dF) and publishes the modulation descriptors.
#pragma once
#include <string>

#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& DigitalModulator();

// The settings of a digital modulator as its canal position holds them.
struct ModulatorSettings {
  std::string modulation;  // "AM", "QAM" or "PM" (upper-cased)
  int levels = 0;          // levels (AM, QAM) or phases (PM)
  int symbolCount = 0;     // symbols Ns in the frame
};
// True, with its settings, when canal position `pos` holds a digital modulator.
bool DigitalModulatorAt(int pos, ModulatorSettings& settings);
