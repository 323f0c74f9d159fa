// Texts around a plot: the abscissa step, the names of the curves, the dynamic and smoothing of
// logarithmic spectra, and the titles of result curves.
#pragma once
#include "graphics/plot_call.h"

// The labels printed before the plot area is drawn.
void PrintPlotLabels(const PlotCall& c);
// The abscissa title of result curves, printed after the ordinate graduations.
void PrintAbscissaTitle(const PlotCall& c);
// Rows of the curve names: nearest integers to R * 0.7 and R * 0.3 (single precision).
int UpperLabelRow(int R);
int LowerLabelRow(int R);
