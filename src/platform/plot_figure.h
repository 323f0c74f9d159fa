// A plot as shapes: what the plot engine draws on the graphics screen (frame, graduations,
// template, curves, point marks) kept in screen pixels, with the numbers behind the curves. Every
// shape is drawn on the framebuffer as it is recorded, through the same call, so the picture and
// the shapes are one drawing; the SVG and CSV writers (plot_svg.h, plot_csv.h) read them back.
//
// Coordinates are the unrounded pixel positions of the framebuffer's world-to-pixel conversion
// (PixelX, PixelY): the pixel lit for a point is the nearest integer position.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figure.h"
#include "platform/framebuffer.h"

namespace platform {

// What a shape is on the plot.
enum class FigurePart : uint8_t { kFrame, kGraduation, kTemplate, kFirstCurve, kSecondCurve };

struct FigurePoint {
  double x = 0, y = 0;
  bool operator==(const FigurePoint& o) const { return x == o.x && y == o.y; }
};

// A polyline of one colour and one line style (a 16-bit mask, framebuffer.h).
struct FigureLine {
  FigurePart part = FigurePart::kFrame;
  uint8_t colour = 15;
  uint16_t style = kStyleSolid;
  std::vector<FigurePoint> points;
};

// A point drawn as a dot, with a square one pixel around it when `box` is set.
struct FigureMark {
  FigurePart part = FigurePart::kFirstCurve;
  uint8_t colour = 15;
  bool box = false;
  FigurePoint at;
};

class PlotFigure {
 public:
  // Starts a new drawing of a plot on the current graphics screen: forgets every shape and number
  // and takes the screen's size, its text cell size and the viewport, which clips every shape.
  void Begin();
  // The plot is no longer on the screen (its screen was left); Begin() puts a new one there.
  void End() { onScreen_ = false; }
  // Whether the shapes are those of the plot on the screen now (a module's own graphics are not).
  bool OnScreen() const { return onScreen_; }

  // A line between two world points (framebuffer.h), drawn with Framebuffer::Line. A line that
  // starts where a recent line of the same part, colour and style ended extends that polyline.
  void Line(FigurePart part, double x1, double y1, double x2, double y2, int colour, uint16_t style = kStyleSolid);
  // The outline of a rectangle with corners (x1, y1), (x2, y2) in world coordinates.
  void Box(FigurePart part, double x1, double y1, double x2, double y2, int colour);
  // A dot at the world point (x, y), with a box one pixel around it when `box` is set.
  void Mark(FigurePart part, double x, double y, int colour, bool box);

  // The numbers behind the curves: the names of the columns (code page 437), then rows of as many
  // values; an absent value (a modulus of 0 in dB) is an empty cell. Rows of another length are
  // cut or filled with empty cells.
  void SetColumns(const std::vector<std::string>& names);
  void AddRow(std::initializer_list<std::optional<double>> values);

  // What the plot shows, named by the plot engine once its points are drawn: the plot as a figure
  // for a report (UTF-8 texts), and the names of its two curves (code page 437) for the SVG.
  void SetReport(figures::Figure report) { report_ = std::move(report); }
  const figures::Figure& Report() const { return report_; }
  void SetCurveNames(const std::string& first, const std::string& second) {
    curveNames_[0] = first;
    curveNames_[1] = second;
  }
  // The name of the curve of `part` ("" for the frame, graduations and template, or unnamed).
  const std::string& CurveName(FigurePart part) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  // The viewport, inclusive pixel corners.
  int ClipLeft() const { return clipLeft_; }
  int ClipTop() const { return clipTop_; }
  int ClipRight() const { return clipRight_; }
  int ClipBottom() const { return clipBottom_; }
  const std::vector<FigureLine>& Lines() const { return lines_; }
  const std::vector<FigureMark>& Marks() const { return marks_; }
  const std::vector<std::string>& Columns() const { return columns_; }
  size_t RowCount() const { return columns_.empty() ? 0 : cells_.size() / columns_.size(); }
  const std::optional<double>& Cell(size_t row, size_t column) const { return cells_[row * columns_.size() + column]; }

 private:
  bool onScreen_ = false;
  int width_ = 0, height_ = 0, cellWidth_ = 8, cellHeight_ = 8;
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = -1, clipBottom_ = -1;
  std::vector<FigureLine> lines_;
  std::vector<FigureMark> marks_;
  std::vector<std::string> columns_;
  std::vector<std::optional<double>> cells_;
  figures::Figure report_;
  std::string curveNames_[2];
};

// The figure of the plot on the graphics screen.
PlotFigure& Figure();

}  // namespace platform
