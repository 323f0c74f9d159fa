// Scaling of a plot: statistics of the arrays, the isotropic scaling of the Fresnel and
// constellation plots, the text row of an ordinate, the coordinate limits of the line routine.
#pragma once
#include "graphics/plot_call.h"

// Samples per symbol of the frame: n when there are no symbols, else n / SymbolCount rounded
// (at least 1).
int SamplesPerSymbol(int n);
// Fills c.stats from elements 0..n-1 of the arrays (checked once: error 9 when they are shorter).
// Returns false when both arrays are constant: there is nothing to plot.
bool ComputeStats(PlotCall& c);
// Spans (sx of the first array, sy of the second) widened so that both axes of a Fresnel or
// constellation plot have the same scale on a 4:3 display.
void IsotropicSpans(const PlotCall& c, double& sx, double& sy);
// Abscissa (world units 0..W) and ordinate (0..1) of the point (a, b) in an isotropic plot.
void IsotropicPoint(const PlotCall& c, double a, double b, double& x, double& y);
// Text row (1..R when on the screen) of the normalised ordinate y (0 bottom, 1 top of the curve
// range); 0 when the row is far off the screen.
int RowOfOrdinate(const PlotCall& c, double y);
// A world coordinate limited to -32768..32767 for the line routine (a value that is not a number
// goes to the lower limit).
double ClampCoord(double v);
