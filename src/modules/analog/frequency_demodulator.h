// Library entry 45: the instantaneous frequency of the complex envelope, divided by the sensitivity
// of the frequency modulator upstream, as a voltage in the real part (the imaginary part cleared).
#pragma once

void FrequencyDemodulator();
