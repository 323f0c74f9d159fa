/*
 * Draws each line, box and mark on the current framebuffer and stores the same shape in pixel
 * positions, so later readers need no world scale. Begin comes first for a new plot, since it
 * empties the lists and takes the size and viewport that the stored pixels refer to. SetColumns
 * must precede AddRow, because the cells lie in one flat array cut into rows by the column count.
 */
#include "platform/plot_figure.h"

#include <algorithm>

namespace platform {

namespace {

// How many of the last polylines a new line may continue (two curves drawn in turn, and room).
constexpr size_t kOpenLines = 4;

}  // namespace

void PlotFigure::Begin() {
  const Framebuffer& fb = Graphics();
  onScreen_ = true;
  width_ = fb.Width();
  height_ = fb.Height();
  cellWidth_ = fb.CellWidth();
  cellHeight_ = fb.CellHeight();
  clipLeft_ = fb.ViewLeft();
  clipTop_ = fb.ViewTop();
  clipRight_ = fb.ViewRight();
  clipBottom_ = fb.ViewBottom();
  lines_.clear();
  marks_.clear();
  columns_.clear();
  cells_.clear();
  report_ = figures::Figure();
  curveNames_[0].clear();
  curveNames_[1].clear();
}

const std::string& PlotFigure::CurveName(FigurePart part) const {
  static const std::string kNone;
  if (part == FigurePart::kFirstCurve) return curveNames_[0];
  if (part == FigurePart::kSecondCurve) return curveNames_[1];
  return kNone;
}

void PlotFigure::Line(FigurePart part, double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  Framebuffer& fb = Graphics();
  fb.Line(x1, y1, x2, y2, colour, style);
  const FigurePoint from{fb.PixelX(x1), fb.PixelY(y1)}, to{fb.PixelX(x2), fb.PixelY(y2)};
  const auto c = static_cast<uint8_t>(colour & 15);
  // With 6 polylines stored, first is 2 and indexes 5 down to 2 are tried, newest first. The test
  // keeps the unsigned subtraction from wrapping when fewer are stored.
  const size_t first = lines_.size() > kOpenLines ? lines_.size() - kOpenLines : 0;
  for (size_t i = lines_.size(); i > first; --i) {
    FigureLine& l = lines_[i - 1];
    // Exact comparison of doubles suffices here: the same world point under an unchanged scale
    // converts to the same position.
    if (l.part == part && l.colour == c && l.style == style && l.points.back() == from) {
      l.points.push_back(to);
      return;
    }
  }
  lines_.push_back(FigureLine{part, c, style, {from, to}});
}

void PlotFigure::Box(FigurePart part, double x1, double y1, double x2, double y2, int colour) {
  Framebuffer& fb = Graphics();
  fb.Box(x1, y1, x2, y2, colour);
  const double l = fb.PixelX(x1), r = fb.PixelX(x2), t = fb.PixelY(y1), b = fb.PixelY(y2);
  lines_.push_back(
      FigureLine{part, static_cast<uint8_t>(colour & 15), kStyleSolid, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}});
}

void PlotFigure::Mark(FigurePart part, double x, double y, int colour, bool box) {
  Framebuffer& fb = Graphics();
  fb.PSet(x, y, colour);
  const double px = fb.PixelX(x), py = fb.PixelY(y);
  // Box takes world coordinates, so the corners one pixel away are converted back.
  if (box) fb.Box(fb.WorldX(px - 1), fb.WorldY(py + 1), fb.WorldX(px + 1), fb.WorldY(py - 1), colour);
  marks_.push_back(FigureMark{part, static_cast<uint8_t>(colour & 15), box, {px, py}});
}

void PlotFigure::SetColumns(const std::vector<std::string>& names) {
  columns_ = names;
  cells_.clear();
}

void PlotFigure::AddRow(std::initializer_list<std::optional<double>> values) {
  const size_t start = cells_.size();
  for (const std::optional<double>& v : values)
    if (cells_.size() - start < columns_.size()) cells_.push_back(v);
  // With 3 columns, 2 values gain an empty cell and 4 lose the last, which keeps the indexing in
  // Cell valid.
  cells_.resize(start + columns_.size());
}

PlotFigure& Figure() {
  static PlotFigure figure;
  return figure;
}

}  // namespace platform
