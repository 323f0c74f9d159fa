// A figure drawn for a report: white page, title, each panel's axes named with their units and
// graduated at round values (every graduation labelled, the first and the last too), light grid,
// curves in distinct colours, dash patterns and markers that stay apart in grey print, a legend
// naming each curve. One layout for the three formats: PNG and PDF by cairo, SVG with its texts
// as text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "figures/figure.h"

namespace figures {

// The bytes of the file of `figure` in `format` at `size`; "" with a message in `error` when it
// cannot be drawn (no panel, cairo missing or failed).
std::string RenderReportFigure(const Figure& figure, Format format, Size size, std::string& error);

// The look of curve number i (0 on) of a panel: colour, dashes, marker; the same for the same i.
struct CurveLook {
  uint32_t rgb;
  std::vector<double> dashes;  // empty: solid
  int marker;                  // 0 circle, 1 square, 2 triangle, 3 diamond, ...
};
CurveLook LookOfCurve(size_t i);

}  // namespace figures
