// The point loop of the plot engine: which array element each point shows, where it goes on the
// screen, and how consecutive points are joined.
#pragma once
#include <functional>
#include <optional>

#include "graphics/plot_call.h"

// One point of the loop: loop value i, array index j, abscissa x (world units 0..W), ordinates of
// the first curve y1 and of the second curve y2 (0..1 for the full range); the same point in the
// plot's own units (plot_data.h): abscissa t, values v1 of the first curve and v2 of the second.
struct PlotPoint {
  int i = 0, j = 0;
  double x = 0, y1 = 0, y2 = 0;
  double t = 0;
  std::optional<double> v1;
  double v2 = 0;
};

// Visits the points in drawing order. A key is polled (and handed to the break keys) before each
// point; F5 or "?" makes that point the last one.
void WalkPoints(const PlotCall& c, const std::function<void(const PlotPoint&)>& visit);
// Draws the curves of the plot in their colours and styles (the point loop of the plot screen),
// and gives the plot figure one row of numbers per point drawn.
void DrawPoints(const PlotCall& c);
