// A figure for a report, as data: a title, one or more panels stacked from top to bottom, each
// with its two axes (name, unit, range, linear or logarithmic) and its named curves. Texts are
// UTF-8: the figure is made for files read outside the program. report_figure.h draws it.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace figures {

struct Axis {
  std::string name;  // "C/N in Nyquist BW"
  std::string unit;  // "dB"; "" for a number without unit
  bool log = false;  // logarithmic (positive values only; the others are left out)
  // The range shown; unset ends fit the curves (to the nearest graduation).
  std::optional<double> from, to;
  // "name (unit)", or the name alone.
  std::string Title() const { return unit.empty() ? name : name + " (" + unit + ")"; }
};

enum class CurveKind {
  kLines,   // points joined in order; a point with a value that is not finite breaks the line
  kPoints,  // each point a marker
};

struct Curve {
  std::string name;  // the legend's entry
  CurveKind kind = CurveKind::kLines;
  std::vector<double> x, y;  // as many of each
};

struct Panel {
  Axis x, y;
  std::vector<Curve> curves;
  bool equalScale = false;  // one unit as long on both axes (a constellation)
};

struct Figure {
  std::string title;
  std::string subtitle;  // a second, smaller line under the title ("" for none)
  std::vector<Panel> panels;
};

enum class Format { kSvg, kPng, kPdf };

// The format a file name asks by its extension (.svg, .png, .pdf, in any case); none for another.
std::optional<Format> FormatOfPath(const std::string& path);
// "svg", "png", "pdf".
const char* Extension(Format format);

// Size of the figure in pixels; the SVG and the PDF take it at 96 pixels per inch.
struct Size {
  int width = 800, height = 560;
};
// "WxH" with each a whole number from 200 to 8000; false for another text.
bool ParseSize(const std::string& text, Size& size);

}  // namespace figures
