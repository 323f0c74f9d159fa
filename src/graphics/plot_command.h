// The command reader of the plot screen, with its small text editor for annotations.
#pragma once
#include <string>

#include "graphics/plot_call.h"

// The key line of the plot screen (79 characters) and its 80-character variant.
extern const char* const kPlotKeyLine;
extern const char* const kPlotKeyLine80;

// What the keys of the plot screen ask the plot engine to do.
struct PlotRequest {
  std::string command;  // "" (redraw), "ERASE", "DISPLAY", "NEW", "Q" or "P"
  double zoom = 1;      // the zoom, doubled by "Z", halved by "R" down to 1
  std::string eye;      // the eye diagram "Y" or "N", toggled by "E"
  int scan = 0;         // scan code of the last key (0 for an ordinary key)
};

// Reads keys on the plot screen until one asks the plot engine to act. `screen`: its text rows
// and cell size; `zoom` and `eye` as they are before the keys.
PlotRequest PlotCommand(const PlotGeometry& screen, double zoom, const std::string& eye);
