// The figure of a finished sweep (--plot FILE): its table read back and drawn, each result
// against the first varied value, a curve per value of a second one, log ordinates for rates.
#pragma once
#include "driver/sweep.h"

// Draws the table of `request` (written) as its figure file. False, after a one-line message on
// stderr, when the table cannot be read or the figure cannot be drawn or written.
bool WriteSweepFigure(const SweepRequest& request);
