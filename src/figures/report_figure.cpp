/*
 * Turns the data of a figure into calls on a canvas and returns the bytes of the finished file.
 * The heading lines are placed first, and the height left is shared equally between the panels.
 * For each panel a short-lived drawer computes its scales, plot rectangle and legend box, then
 * draws the grid, the curves and the legend from them, so the layout has to run before any
 * drawing. Texts are measured with cairo even for SVG, which is why the library is loaded before
 * the format is looked at.
 */
#include "figures/report_figure.h"

#include <algorithm>
#include <cmath>

#include "figures/axis_ticks.h"
#include "figures/cairo_canvas.h"
#include "figures/cairo_library.h"
#include "figures/svg_canvas.h"

namespace figures {

namespace {

constexpr double kPad = 12, kTickLength = 5, kLineWidth = 1.6, kMarkerRadius = 3.6;
constexpr double kLegendSample = 34;  // length of the line drawn before a legend entry
constexpr size_t kMarkedPointsAtMost = 40;  // a line of at most this many points shows them
constexpr uint32_t kGrid = 0xdcdcdc, kFrame = 0x303030, kLegendBorder = 0xa0a0a0;
const TextStyle kTitleStyle{16, true, Anchor::kMiddle};
const TextStyle kSubtitleStyle{12.5, false, Anchor::kMiddle, false, 0x404040};
const TextStyle kAxisTitleStyle{13, false, Anchor::kMiddle};
const TextStyle kTickStyle{11.5, false, Anchor::kMiddle};
const TextStyle kLegendStyle{12, false, Anchor::kStart};

// The range of the finite values of one axis of a panel (positive ones on a log axis).
struct Extent {
  // The ends start reversed, so the first value added sets both, and lo > hi means that nothing
  // was added.
  double lo = INFINITY, hi = -INFINITY;
  void Add(double v, bool log) {
    if (!std::isfinite(v) || (log && !(v > 0))) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool Empty() const { return lo > hi; }
};

AxisScale ScaleOf(const Axis& axis, Extent e, int target) {
  // Adding the fixed ends first keeps the free end from falling on the wrong side of them: values
  // 1 to 10 with `from` = 20 give 20 to 20, not 20 to 10.
  if (axis.from) e.Add(*axis.from, axis.log);
  if (axis.to) e.Add(*axis.to, axis.log);
  // With no value at all the range is the single point 0, or 1 on a log axis, since 0 has no
  // logarithm.
  if (e.Empty()) e.lo = e.hi = axis.log ? 1 : 0;
  double lo = axis.from && (!axis.log || *axis.from > 0) ? *axis.from : e.lo;
  double hi = axis.to && (!axis.log || *axis.to > 0) ? *axis.to : e.hi;
  // Ends given in reverse are put in ascending order: from 10 to 0 is shown as 0 to 10.
  if (lo > hi) std::swap(lo, hi);
  return MakeScale(lo, hi, axis.log, axis.from.has_value(), axis.to.has_value(), target);
}

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

// The outline of marker `shape` centred on (x, y).
std::vector<Point> MarkerOutline(int shape, double x, double y, double r) {
  std::vector<Point> p;
  const auto polygon = [&](int sides, double turn, double radius) {
    for (int k = 0; k < sides; ++k) {
      const double a = turn + 2 * M_PI * k / sides;
      // y is subtracted because the canvas counts it downwards; a turn of pi/2 therefore puts the
      // first corner at the top.
      p.push_back({x + radius * std::cos(a), y - radius * std::sin(a)});
    }
  };
  switch (shape % 8) {
    case 0: polygon(16, 0, r); break;                    // circle
    case 1: polygon(4, M_PI / 4, r * 1.25); break;       // square
    case 2: polygon(3, M_PI / 2, r * 1.35); break;       // triangle, point up
    case 3: polygon(4, 0, r * 1.35); break;              // diamond
    case 4: polygon(3, -M_PI / 2, r * 1.35); break;      // triangle, point down
    case 5: polygon(5, M_PI / 2, r * 1.25); break;       // pentagon
    case 6: polygon(3, M_PI, r * 1.35); break;           // triangle, point left
    default: polygon(6, 0, r * 1.2); break;              // hexagon
  }
  return p;
}

// `text` in `style` made to fit `width` pixels: a smaller size first (down to 80 %), then cut with
// an ellipsis.
void Fit(std::string& text, TextStyle& style, double width) {
  const double full = TextWidth(text, style);
  if (full <= width || text.empty()) return;
  // A text 200 pixels wide at size 12 goes to 10.8 for a width of 180. For a width of 100 it stops
  // at 9.6, and the loop below then cuts it.
  style.size = std::max(style.size * 0.8, style.size * width / full);
  if (TextWidth(text, style) <= width) return;
  const std::string ellipsis = "\xE2\x80\xA6";
  // The ellipsis is measured with the text since it is added at the end. When even one character
  // does not fit, the ellipsis alone is left.
  while (!text.empty() && TextWidth(text + ellipsis, style) > width) {
    // One whole character off the end (its UTF-8 continuation bytes, then its first byte).
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
  }
  text += ellipsis;
}

class PanelDrawer {
 public:
  // The canvas and the panel are kept by reference, so both must outlive the drawer.
  PanelDrawer(Canvas& canvas, const Panel& panel, Rect area) : c_(canvas), p_(panel), area_(area) {}

  void Draw() {
    Layout();
    DrawGridAndFrame();
    DrawCurves();
    DrawLegend();
  }

 private:
  // Scales, the plot rectangle inside the area and the place of the legend.
  void Layout() {
    Extent ex, ey;
    for (const Curve& k : p_.curves)
      for (size_t i = 0; i < std::min(k.x.size(), k.y.size()); ++i) {
        // A point counts only when both its coordinates can be drawn. Otherwise an x whose y is
        // NaN would stretch the abscissa for a point that is not shown.
        if (!std::isfinite(k.x[i]) || !std::isfinite(k.y[i])) continue;
        if ((p_.x.log && !(k.x[i] > 0)) || (p_.y.log && !(k.y[i] > 0))) continue;
        ex.Add(k.x[i], p_.x.log);
        ey.Add(k.y[i], p_.y.log);
      }
    // Kept for EqualiseScales(), which computes the scales a second time.
    ex_ = ex;
    ey_ = ey;
    // The ordinate comes first because the width of its labels sets the left margin. The abscissa
    // has to wait for the plot width that results.
    y_ = ScaleOf(p_.y, ey, 6);
    // The legend: at the right of the plot, or under it when it would take too much of the width.
    double widest = 0;
    for (const Curve& k : p_.curves) widest = std::max(widest, TextWidth(k.name, kLegendStyle));
    named_ = std::count_if(p_.curves.begin(), p_.curves.end(), [](const Curve& k) { return !k.name.empty(); });
    // This is the widest name plus 58 pixels. DrawLegend() uses 56 of them around the name (8 + 34
    // + 8 + 6), so in a box of full width Fit() leaves the names as they are.
    legendW_ = named_ ? kLegendSample + 8 + widest + 16 : 0;
    // In an area 800 pixels wide the limit is 272, so the legend goes under the plot once a name
    // is wider than 214.
    legendBelow_ = legendW_ > 0.34 * area_.w;
    const double lineH = kLegendStyle.size * 1.45;
    // Three named curves take 3 * 17.4 + 10 = 62.2 pixels.
    legendH_ = named_ ? named_ * lineH + 10 : 0;

    double yTicks = 0;
    for (const Tick& t : y_.ticks) yTicks = std::max(yTicks, TextWidth(t.label, kTickStyle, t.exponent));
    const double left = kPad + (p_.y.Title().empty() ? 0 : kAxisTitleStyle.size * 1.3) + yTicks + kTickLength + 6;
    const double right = legendBelow_ || !named_ ? kPad + 8 : legendW_ + kPad + 10;
    // These margins must hold what DrawGridAndFrame() and DrawLegend() place with offsets of their
    // own; an offset changed there needs its margin changed here.
    const double bottom = kTickLength + kTickStyle.size * 1.7 + (p_.x.Title().empty() ? 0 : kAxisTitleStyle.size * 1.5) +
                          (legendBelow_ ? legendH_ + 8 : 0) + 6;
    // The floor of 40 pixels keeps the width and height positive in a very small area, as
    // EqualiseScales() divides by them; the plot then reaches beyond its area.
    plot_ = Rect{area_.x + left, area_.y + 8, std::max(40.0, area_.w - left - right),
                 std::max(40.0, area_.h - 8 - bottom)};
    // As many abscissa graduations as have room for their labels.
    for (int target = 8; target >= 2; --target) {
      x_ = ScaleOf(p_.x, ex, target);
      double widestLabel = 0;
      for (const Tick& t : x_.ticks) widestLabel = std::max(widestLabel, TextWidth(t.label, kTickStyle, t.exponent));
      // Nine graduations over 400 pixels stand 50 apart, so their labels may be just under 40
      // wide. If no target fits, the scale of the last one, 2, is kept.
      if (x_.ticks.size() < 2 || plot_.w / (x_.ticks.size() - 1) > widestLabel + 10) break;
    }
    if (p_.equalScale && !x_.log && !y_.log) EqualiseScales();
  }

  // Widens the range of the axis with fewer units per pixel so that both have as many.
  void EqualiseScales() {
    // Units per pixel on each axis. With a plot of 600 by 400 and both ranges -1 to 1, ux is
    // 0.0033 and uy 0.005, so x is widened about its middle to -1.5 to 1.5.
    const double ux = (x_.to - x_.from) / plot_.w, uy = (y_.to - y_.from) / plot_.h;
    // The axes are copied so that the new ends can be set as fixed ones while the caller's panel
    // stays as it is.
    Axis x = p_.x, y = p_.y;
    if (ux < uy) {
      const double mid = (x_.from + x_.to) / 2, half = uy * plot_.w / 2;
      x.from = mid - half;
      x.to = mid + half;
    } else {
      const double mid = (y_.from + y_.to) / 2, half = ux * plot_.h / 2;
      y.from = mid - half;
      y.to = mid + half;
    }
    x_ = ScaleOf(x, ex_, 6);
    y_ = ScaleOf(y, ey_, 6);
  }

  double X(double v) const { return plot_.x + x_.Fraction(v) * plot_.w; }
  // Fraction 0 falls on the bottom edge of the plot, since y grows downwards on the canvas.
  double Y(double v) const { return plot_.y + plot_.h - y_.Fraction(v) * plot_.h; }

  void DrawGridAndFrame() {
    const Stroke grid{kGrid, 0.8, {}};
    const Stroke frame{kFrame, 1, {}};
    c_.BeginGroup("axes", "Axes: " + p_.x.Title() + "; " + p_.y.Title());
    for (const Tick& t : x_.ticks) {
      const double x = X(t.value);
      c_.Path({{x, plot_.y}, {x, plot_.y + plot_.h}}, false, std::nullopt, grid);
      c_.Path({{x, plot_.y + plot_.h}, {x, plot_.y + plot_.h + kTickLength}}, false, std::nullopt, frame);
      c_.Text({x, plot_.y + plot_.h + kTickLength + kTickStyle.size * 1.15}, t.label, kTickStyle, t.exponent);
    }
    TextStyle yTick = kTickStyle;
    yTick.anchor = Anchor::kEnd;
    for (const Tick& t : y_.ticks) {
      const double y = Y(t.value);
      c_.Path({{plot_.x, y}, {plot_.x + plot_.w, y}}, false, std::nullopt, grid);
      c_.Path({{plot_.x - kTickLength, y}, {plot_.x, y}}, false, std::nullopt, frame);
      // The baseline is lowered by about a third of the text size so that the label is centred on
      // its graduation.
      c_.Text({plot_.x - kTickLength - 3, y + kTickStyle.size * 0.35}, t.label, yTick, t.exponent);
    }
    // The frame is drawn after the grid so that it covers the ends of the grid lines.
    c_.Path({{plot_.x, plot_.y}, {plot_.x + plot_.w, plot_.y}, {plot_.x + plot_.w, plot_.y + plot_.h},
             {plot_.x, plot_.y + plot_.h}},
            true, std::nullopt, frame);
    if (!p_.x.Title().empty()) {
      std::string title = p_.x.Title();
      TextStyle s = kAxisTitleStyle;
      Fit(title, s, plot_.w);
      c_.Text({plot_.x + plot_.w / 2, plot_.y + plot_.h + kTickLength + kTickStyle.size * 1.7 + kAxisTitleStyle.size * 1.1},
              title, s);
    }
    if (!p_.y.Title().empty()) {
      std::string title = p_.y.Title();
      TextStyle s = kAxisTitleStyle;
      s.vertical = true;
      // The title is centred on the plot, so the extra 16 pixels let it pass each end by 8.
      Fit(title, s, plot_.h + 16);
      c_.Text({area_.x + kPad + kAxisTitleStyle.size * 0.9, plot_.y + plot_.h / 2}, title, s);
    }
    c_.EndGroup();
  }

  // Applies the same test as Layout(), so the points drawn are the ones the range was fitted to.
  // `i` must be below the length of both x and y.
  bool Shown(const Curve& k, size_t i) const {
    const double x = k.x[i], y = k.y[i];
    return std::isfinite(x) && std::isfinite(y) && (!x_.log || x > 0) && (!y_.log || y > 0);
  }

  void DrawMarker(const CurveLook& look, Point at, bool filled) {
    // A hollow marker is filled with white rather than left open, so it hides the line that passes
    // under it.
    c_.Path(MarkerOutline(look.marker, at.x, at.y, kMarkerRadius), true, filled ? look.rgb : 0xffffffu,
            Stroke{look.rgb, 1.2, {}});
  }

  void DrawCurves() {
    // The clip goes 7.2 pixels beyond the plot so that markers on the frame stay whole: the
    // largest reach 3.6 * 1.35 = 4.86, plus 0.6 for half their outline.
    c_.Clip(plot_.x - kMarkerRadius * 2, plot_.y - kMarkerRadius * 2, plot_.w + kMarkerRadius * 4,
            plot_.h + kMarkerRadius * 4);
    for (size_t n = 0; n < p_.curves.size(); ++n) {
      const Curve& k = p_.curves[n];
      const CurveLook look = LookOfCurve(n);
      const size_t count = std::min(k.x.size(), k.y.size());
      c_.BeginGroup("curve-" + std::to_string(n + 1), k.name);
      if (k.kind == CurveKind::kLines) {
        std::vector<Point> run;
        const auto flush = [&] {
          // A run of one point makes no line: with y = 1, 2, NaN, 4 the first two are joined and
          // the last is seen only through its marker.
          if (run.size() > 1) c_.Path(run, false, std::nullopt, Stroke{look.rgb, kLineWidth, look.dashes});
          run.clear();
        };
        for (size_t i = 0; i < count; ++i) {
          if (Shown(k, i))
            run.push_back({X(k.x[i]), Y(k.y[i])});
          else
            flush();
        }
        flush();
      }
      // `count` includes the points that are not shown, and DrawLegend() repeats this test; the
      // two must agree for the sample to match the curve.
      const bool marked = k.kind == CurveKind::kPoints || count <= kMarkedPointsAtMost;
      if (marked)
        for (size_t i = 0; i < count; ++i)
          if (Shown(k, i)) DrawMarker(look, {X(k.x[i]), Y(k.y[i])}, k.kind == CurveKind::kPoints);
      c_.EndGroup();
    }
    c_.Unclip();
  }

  void DrawLegend() {
    if (!named_) return;
    const double lineH = kLegendStyle.size * 1.45;
    const double x = legendBelow_ ? plot_.x : plot_.x + plot_.w + 12;
    const double y = legendBelow_ ? area_.y + area_.h - legendH_ - 2 : plot_.y;
    // Under the plot the box is cut to what the area leaves; Fit() then shortens the names that no
    // longer fit.
    const double w = legendBelow_ ? std::min(legendW_, area_.x + area_.w - x - 4) : legendW_;
    c_.BeginGroup("legend", "Legend");
    c_.Path({{x, y}, {x + w, y}, {x + w, y + legendH_}, {x, y + legendH_}}, true, 0xffffffu,
            Stroke{kLegendBorder, 0.8, {}});
    double row = y + 5 + lineH * 0.5;
    for (size_t n = 0; n < p_.curves.size(); ++n) {
      const Curve& k = p_.curves[n];
      // An unnamed curve takes no row, but `n` still counts it, so the looks stay those used by
      // DrawCurves().
      if (k.name.empty()) continue;
      const CurveLook look = LookOfCurve(n);
      const double sx = x + 8;
      if (k.kind == CurveKind::kLines)
        c_.Path({{sx, row}, {sx + kLegendSample, row}}, false, std::nullopt, Stroke{look.rgb, kLineWidth, look.dashes});
      const bool marked = k.kind == CurveKind::kPoints || std::min(k.x.size(), k.y.size()) <= kMarkedPointsAtMost;
      if (marked) DrawMarker(look, {sx + kLegendSample / 2, row}, k.kind == CurveKind::kPoints);
      std::string name = k.name;
      TextStyle style = kLegendStyle;
      Fit(name, style, x + w - (sx + kLegendSample + 8) - 6);
      c_.Text({sx + kLegendSample + 8, row + kLegendStyle.size * 0.35}, name, style);
      row += lineH;
    }
    c_.EndGroup();
  }

  Canvas& c_;
  const Panel& p_;
  Rect area_, plot_;
  Extent ex_, ey_;
  AxisScale x_, y_;
  size_t named_ = 0;
  double legendW_ = 0, legendH_ = 0;
  bool legendBelow_ = false;
};

void DrawFigure(Canvas& canvas, const Figure& f, Size size) {
  double top = kPad;
  const double width = size.width - 2 * kPad;
  // A centred line of the heading, fitted to the width, then the room it takes.
  const auto heading = [&](const std::string& text, const TextStyle& look, double lineHeight) {
    if (text.empty()) return;
    std::string shown = text;
    TextStyle style = look;
    Fit(shown, style, width);
    canvas.Text({size.width / 2.0, top + look.size}, shown, style);
    // An empty line returns before this and takes no room. A title alone moves `top` from 12 to 12
    // + 16 * 1.35 = 33.6.
    top += look.size * lineHeight;
  };
  heading(f.title, kTitleStyle, 1.35);
  heading(f.subtitle, kSubtitleStyle, 1.4);
  // RenderReportFigure() refuses a figure without panels, so the divisor is not zero. At a height
  // of 560 with a title alone, two panels get (560 - 33.6 - 4) / 2 = 261.2 pixels each.
  const double height = (size.height - top - 4) / f.panels.size();
  for (size_t i = 0; i < f.panels.size(); ++i)
    PanelDrawer(canvas, f.panels[i], Rect{0, top + i * height, static_cast<double>(size.width), height}).Draw();
}

}  // namespace

CurveLook LookOfCurve(size_t i) {
  static const CurveLook kLooks[] = {
      {0x1f4fa0, {}, 0},                      // blue, solid, circles
      {0xc62828, {7, 3}, 1},                  // red, dashed, squares
      {0x2e7d32, {1.8, 2.6}, 2},              // green, dotted, triangles
      {0xef6c00, {9, 3, 2, 3}, 3},            // orange, dash-dot, diamonds
      {0x6a1b9a, {13, 4}, 4},                 // purple, long dashes
      {0x000000, {5, 2, 1.5, 2, 1.5, 2}, 5},  // black, dash-dot-dot
      {0x00838f, {3.5, 3.5}, 6},              // teal, short dashes
      {0x8d6e63, {11, 2.5, 2.5, 2.5}, 7},     // brown, long dash-dot
  };
  constexpr size_t kCount = sizeof kLooks / sizeof kLooks[0];
  // The looks repeat after eight curves: number 9 looks like number 1. The copy lets the marker be
  // set without touching the table.
  CurveLook look = kLooks[i % kCount];
  look.marker = static_cast<int>(i % 8);
  return look;
}

std::string RenderReportFigure(const Figure& figure, Format format, Size size, std::string& error) {
  if (figure.panels.empty()) {
    error = "the figure has nothing to draw";
    return "";
  }
  // Every format measures its texts with cairo.
  const CairoLibrary* cairo = Cairo(error);
  if (!cairo) return "";
  if (format == Format::kSvg) {
    // An SVG document has a single title element here, so the subtitle is joined to the title with
    // a dash.
    SvgCanvas canvas(size, figure.subtitle.empty() ? figure.title : figure.title + " \xE2\x80\x94 " + figure.subtitle);
    DrawFigure(canvas, figure, size);
    return canvas.Finish();
  }
  CairoCanvas canvas(*cairo, format, size);
  DrawFigure(canvas, figure, size);
  return canvas.Finish(error);
}

}  // namespace figures
