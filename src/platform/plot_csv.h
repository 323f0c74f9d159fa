// The numbers behind the plot on the graphics screen as CSV text (RFC 4180): a header naming the
// columns (the abscissa, then the curves, in the plot's units), then one row per point drawn.
#pragma once
#include <string>

#include "platform/plot_figure.h"

namespace platform {

// The CSV of `figure` (UTF-8, CR LF line ends); values with 15 significant digits, an absent
// value as an empty field. Empty when the figure has no columns.
std::string PlotCsv(const PlotFigure& figure);
// The same in `out` (what it held replaced, its memory reused).
void MakePlotCsv(const PlotFigure& figure, std::string& out);
// Writes the CSV of Figure() to the host path `path` (whole or not at all).
bool WritePlotCsv(const std::string& path);

}  // namespace platform
