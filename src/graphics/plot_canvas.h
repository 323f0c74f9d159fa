// Drawing on the plot screen: the plot area with its world coordinates, lines and marks limited
// to the coordinate range, and text that covers the graphics under it as the PC's text did. Lines
// and marks go through the plot figure (platform/plot_figure.h), which draws them and keeps them
// as shapes for the SVG and CSV of the plot.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/plot_call.h"
#include "platform/framebuffer.h"
#include "platform/plot_figure.h"

// Sets the viewport to the plot area and world coordinates x 0..W-1, y -m..1+m; clears the
// viewport first when `clear` is set. Starts a new plot figure.
void SetPlotArea(const PlotCall& c, bool clear);
// A line of `part` in world coordinates, both ends limited to -32768..32767.
void PlotLine(platform::FigurePart part, double x1, double y1, double x2, double y2, int colour,
              uint16_t style = platform::kStyleSolid);
// A dot of `part` in world coordinates, with a box one pixel around it when `box` is set.
void PlotMark(platform::FigurePart part, double x, double y, int colour, bool box);
// Prints `text` at the text cursor and clears the pixels of the cells it covers (text written
// over a graphics screen hides what was drawn there).
void PrintOverGraphics(const std::string& text);
