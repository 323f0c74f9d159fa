// The command reader of the plot screen, with its small text editor for annotations.
#pragma once
#include <string>

// The key line of the plot screen (79 characters) and its 80-character variant.
extern const char* const kPlotKeyLine;
extern const char* const kPlotKeyLine80;

// Reads keys on the plot screen until one asks the plot engine to act.
// command: "" (redraw), "ERASE", "DISPLAY", "NEW", "Q" or "P"; z: zoom (doubled by "Z", halved by
// "R" down to 1); R: text rows; eye: "Y"/"N" toggled by "E"; ch, cw: cell size in pixels;
// scan: scan code of the last key (0 for an ordinary key).
void PlotCommand(std::string& command, double& z, int& R, std::string& eye, int& ch, int& cw, int& scan);
