// The lines a source module prints about the time grid it gives the frame: the steps and the
// duration and sampling frequency after "COMPUTE", and the information line under a field.
#pragma once

// "dT = ... dF = ..." and "Tm = ... Fm = ..." from the cursor on, in the display units, then an
// empty line; tm the frame duration (s), fm the sampling frequency (Hz), dT and dF from the state.
void PrintTimeGrid(double tm, double fm);
// Row `row` blanked from column 4, then "Tm = ... Fm = ..." (values already in the display units)
// centred about column 42 in ColorBack on 7; the colours are 7 on 0 afterwards.
void ShowFrameDuration(int row, double tmShown, double fmShown);
// Row `row` blanked from column 4 (no duration can be shown yet).
void ClearFrameDuration(int row);
