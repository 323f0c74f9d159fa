/*
 * Holds one program-wide set of plot presets, replaced whole by SetPlotPresets.
 */
#include "graphics/plot_presets.h"

namespace {
PlotPresets& Presets() {
  static PlotPresets presets;
  return presets;
}
}  // namespace

void SetPlotPresets(const PlotPresets& presets) { Presets() = presets; }

const PlotPresets& CurrentPlotPresets() { return Presets(); }
