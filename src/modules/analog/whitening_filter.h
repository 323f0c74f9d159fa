// Library entry 32: the x / sin x correction of the spectrum of rectangular pulses of duration T/K
// (T the symbol period of the digital modulator), frozen just below the first zero.
#pragma once

void WhiteningFilter();
