// The point loop of the plot engine: which array element each point shows, where it goes on the
// screen, and how consecutive points are joined.
#pragma once
#include <functional>

#include "graphics/plot_call.h"

// One point of the loop: loop value i, array index j, abscissa x (world units 0..W), ordinates of
// the first curve y1 and of the second curve y2 (0..1 for the full range).
struct PlotPoint {
  int i = 0, j = 0;
  double x = 0, y1 = 0, y2 = 0;
};

// Visits the points in drawing order. A key is polled (and handed to the break keys) before each
// point; F5 or "?" makes that point the last one.
void WalkPoints(const PlotCall& c, const std::function<void(const PlotPoint&)>& visit);
// Draws the curves of the plot in their colours and styles (the point loop of the plot screen).
void DrawPoints(const PlotCall& c);
