// The plot settings that stay from plot to plot for the whole run of the program, edited on the
// presentation screen and by the plot keys.
#pragma once
#include <string>

struct PlotSettings {
  bool initialised = false;                  // set by the first plot of the program
  std::string PlotSmoothing;                 // smoothing bandwidth in FreqUnit, as typed ("" reads 0)
  double PlotDynamic = 40;                   // dB spanned by the height of a logarithmic plot
  std::string PlotZeroDB = "0DB_LEVEL";      // "0DB_LEVEL" or "MODULE_MAX"
  std::string PlotHalfShift = "Y";           // half-graduation shift of the vertical graduations
  std::string PlotStems = "N";               // one vertical line per sample from the zero level
  std::string PlotFrame = "Y";               // frame around the plot area ("N" none)
  int PlotMarks = 0;                         // 1: small squares around constellation and result points
  double PlotXStep = 0;                      // step of the vertical graduations in FreqUnit (0 none)
  int PlotCursorRow = 1, PlotCursorCol = 1;  // text cursor of the annotation editor
  int PlotFormRow = 1;                       // row of the first field of the presentation screen
};

// The program-wide settings.
PlotSettings& Plot();
// Gives the settings their first-plot values if no plot has been drawn yet.
void InitPlotSettings();
// Forgets every setting, as if no plot had been drawn (tests).
void ResetPlotSettings();
