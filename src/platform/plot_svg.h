// The plot on the graphics screen as an SVG picture: the shapes of the plot figure (frame,
// graduations, template, curves, point marks as visible dots and squares) clipped to the plot
// area, and the text over the graphics (graduation values, titles, annotations) as text. The key
// line on row 1 belongs to the plot screen, not to the plot, and is left out.
//
// The picture keeps the PC monitor's 4:3 shape: x in screen pixels, y stretched by
// (3/4 width) / height, so that a constellation's isotropic scaling stays square.
#pragma once
#include <cstdint>
#include <string>

#include "platform/plot_figure.h"
#include "platform/text_screen.h"

namespace platform {

// The SVG document of `figure` with the text of `text` (UTF-8).
std::string PlotSvg(const PlotFigure& figure, const TextScreen& text);
// The same in `out` (what it held replaced, its memory reused).
void MakePlotSvg(const PlotFigure& figure, const TextScreen& text, std::string& out);
// Writes the SVG of Figure() and Text() to the host path `path` (whole or not at all).
bool WritePlotSvg(const std::string& path);

// The dash pattern of a 16-bit line style as an SVG stroke-dasharray (lengths of the runs of set
// and clear bits from the start of a set run) and the dash offset that puts bit 15 at the start of
// the line; "" for a solid line.
std::string DashArray(uint16_t style, int& offset);
// Vertical stretch of a screen of width x height pixels shown on a 4:3 monitor.
double DisplayStretch(int width, int height);

}  // namespace platform
