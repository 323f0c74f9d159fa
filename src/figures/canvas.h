// What a report figure is drawn on: paths, texts and a clip, in pixels from the top left. The
// cairo canvas makes PNG and PDF files of it, the SVG canvas an SVG document whose texts stay
// text; the layout (report_figure.cpp) draws the same calls on either.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace figures {

struct Point {
  double x = 0, y = 0;
};

struct Stroke {
  uint32_t rgb = 0;             // 0xRRGGBB
  double width = 1;             // pixels
  std::vector<double> dashes;   // on, off, on, off... pixels; empty: solid
};

enum class Anchor { kStart, kMiddle, kEnd };

struct TextStyle {
  double size = 12;  // pixels
  bool bold = false;
  Anchor anchor = Anchor::kStart;
  bool vertical = false;  // read from bottom to top (turned a quarter left round its point)
  uint32_t rgb = 0x000000;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // A path through `points`, closed when asked, filled and/or stroked.
  virtual void Path(const std::vector<Point>& points, bool closed, std::optional<uint32_t> fill,
                    const std::optional<Stroke>& stroke) = 0;
  // `text` with its baseline through `at`; `raised`, when not empty, follows it smaller and higher
  // (the exponent of a power of ten).
  virtual void Text(Point at, const std::string& text, const TextStyle& style, const std::string& raised = "") = 0;
  // What follows is drawn only inside the rectangle, until Unclip().
  virtual void Clip(double x, double y, double width, double height) = 0;
  virtual void Unclip() = 0;
  // What follows, until EndGroup(), is one named thing of the figure (a curve, the legend).
  virtual void BeginGroup(const std::string& id, const std::string& title) {}
  virtual void EndGroup() {}
};

// Width in pixels of `text` (and its raised part) drawn in `style`, with the figure's font, as cairo
// measures it; 0 when cairo cannot be loaded (RenderReportFigure then draws nothing).
double TextWidth(const std::string& text, const TextStyle& style, const std::string& raised = "");
// Size of a raised part against its text, and how far its baseline is raised (fractions of the size).
constexpr double kRaisedScale = 0.7, kRaisedLift = 0.45;
// The font of every text of a figure.
constexpr const char* kFontFamily = "DejaVu Sans";

}  // namespace figures
