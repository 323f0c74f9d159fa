// Graduations of a plot: the defaults chosen from the coordinates, the horizontal lines of the
// ordinate with their labels, the vertical lines of the abscissa step, and the graduations of
// result curves ("SPE").
#pragma once
#include "graphics/plot_call.h"

// Ordinate graduations and left margin by coordinates, arrays, domain and object.
void DefaultGraduations(PlotCall& c);
// Number of abscissa divisions across the whole frame for the step PlotXStep (0: no step).
double AbscissaDivisions(const PlotCall& c);
// Whether the abscissa step applies (a step is set, not result curves, not Fresnel/constellation).
bool AbscissaStepShown(const PlotCall& c);
// Dotted vertical lines every PlotXStep, shifted by half a step unless PlotHalfShift is "N".
void DrawVerticalGraduations(const PlotCall& c);
// Dotted horizontal lines with their labels at column 1 for the K intervals of the ordinate.
void DrawHorizontalGraduations(const PlotCall& c);
// Integer lines of both axes of result curves, with their numbers.
void DrawSpeGraduations(const PlotCall& c);
