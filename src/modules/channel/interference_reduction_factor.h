// Library entry 8 (@Utilities): placed before ("UPSTREAM") and after ("DOWNSTREAM") the receiver filters, it
// runs them twice, first on the signal shifted to an adjacent channel, then on the signal itself,
// and prints the ratio of the two output powers, the interference reduction factor.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& InterferenceReductionFactor();

// What the module keeps from one of its instances to the other, over the two passes of a run.
struct IrfMeasure {
  int pass = 0;             // 0 during the first (shifted) pass, 1 during the second
  int returnPos = 0;        // canal position of the "UPSTREAM" instance, 0 when none is pending
  double shiftedPower = 0;  // output power of the first pass
};
// The measure in progress, and what an abandoned run may have left in it (tests).
const IrfMeasure& IrfMeasureInProgress();
void LeaveIrfMeasure(const IrfMeasure& left);
// Forgets any measure in progress, as at the start of the program.
void ResetInterferenceReductionFactor();
