// Library entry 8: placed before ("UPSTREAM") and after ("DOWNSTREAM") the receiver filters, it
// runs them twice, first on the signal shifted to an adjacent channel, then on the signal itself,
// and prints the ratio of the two output powers, the interference reduction factor.
#pragma once

void InterferenceReductionFactor();
