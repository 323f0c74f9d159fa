/*
 * Owns the single settings object that callers edit in place; a reset also allows InitPlotSettings
 * to fill it again.
 */
#include "graphics/plot_settings.h"

namespace {
PlotSettings settings;
}

PlotSettings& Plot() { return settings; }

void InitPlotSettings() {
  if (settings.initialised) return;
  settings = PlotSettings();
  settings.initialised = true;
}

void ResetPlotSettings() { settings = PlotSettings(); }
