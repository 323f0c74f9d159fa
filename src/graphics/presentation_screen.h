// The presentation screen of a plot (key "P"): screen mode, margins, graduations, dynamic, 0 dB
// reference, smoothing, template and one-line-per-sample, with the extremes of the arrays.
#pragma once
#include "graphics/plot_call.h"

// Shows and edits the settings of plot c in text mode until ENTER; loads a newly named template.
void PresentationScreen(PlotCall& c);
