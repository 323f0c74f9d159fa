// What a batch run does to every plot before it is written, as a person would have done on the
// plot screen before printing: the smoothing bandwidth and the template of the presentation
// screen, the zoom key Z, and F6 (a square round each point of constellations and result curves).
// The plot engine (plot_arrays.cpp) acts on them as on those keys.
#pragma once
#include <string>

struct PlotPresets {
  bool marks = false;  // F6 pressed once: PlotMarks 1
  bool smoothingGiven = false;
  std::string smoothing;     // PlotSmoothing, as typed on the presentation screen
  int zoomSteps = 0;         // presses of Z (the zoom doubles at each)
  std::string templateName;  // read from STOCK\<name>.GAB as the presentation screen reads it
};

// The presets of every later plot (none until set).
void SetPlotPresets(const PlotPresets& presets);
// The plot presets in force.
const PlotPresets& CurrentPlotPresets();
