#include "platform/plot_svg.h"

#include <cmath>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/printf_number.h"

namespace platform {

namespace {

// A coordinate with at most three decimals, without trailing zeros, cut at 39 characters.
constexpr size_t kMaxNumber = 39;
std::string Num(double v) {
  if (!std::isfinite(v)) v = 0;
  std::string s = FixedText(v, 3);
  if (s.size() > kMaxNumber) s.resize(kMaxNumber);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Colour(int c) {
  const Rgb& rgb = kPalette[static_cast<size_t>(c & 15)];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
  return text;
}

void AppendEscaped(std::string& out, char32_t u) {
  switch (u) {
    case U'&':
      out += "&amp;";
      return;
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    default:
      AppendUtf8(out, u < 0x20 ? U'?' : u);
  }
}

bool IsBlank(const Cell& c) { return c.ch == ' ' || c.ch == 0 || c.ch == 255; }

// The shapes of the figure: pixel x, y mapped to x + 0.5, (y + 0.5) * stretch, the centre of the
// pixel the framebuffer lights for them.
class SvgShapes {
 public:
  SvgShapes(std::string& out, double stretch) : out_(out), stretch_(stretch) {}

  void Polyline(const FigureLine& l) {
    int offset = 0;
    const std::string dashes = DashArray(l.style, offset);
    if (l.style == 0) return;  // a style without a set bit draws nothing
    out_ += "<polyline stroke=\"" + Colour(l.colour) + "\"";
    if (!dashes.empty()) {
      out_ += " stroke-dasharray=\"" + dashes + "\"";
      if (offset) out_ += " stroke-dashoffset=\"" + std::to_string(offset) + "\"";
    }
    out_ += " points=\"";
    for (size_t i = 0; i < l.points.size(); ++i) {
      if (i) out_ += ' ';
      out_ += Num(X(l.points[i].x)) + "," + Num(Y(l.points[i].y));
    }
    out_ += "\"/>\n";
  }

  // A dot, and with `box` the square of pixels round it (drawn through their centres).
  void Marker(const FigureMark& m) {
    const double x = X(m.at.x), y = Y(m.at.y);
    const std::string colour = Colour(m.colour);
    out_ += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + (m.box ? "0.5" : "1") + "\" fill=\"" + colour +
            "\" stroke=\"none\"/>\n";
    if (m.box)
      out_ += "<rect x=\"" + Num(x - 1) + "\" y=\"" + Num(y - stretch_) + "\" width=\"2\" height=\"" +
              Num(2 * stretch_) + "\" stroke=\"" + colour + "\"/>\n";
  }

 private:
  double X(double px) const { return px + 0.5; }
  double Y(double py) const { return (py + 0.5) * stretch_; }
  std::string& out_;
  double stretch_;
};

// The non-blank runs of text rows 2..R as <text> elements, each run of one colour stretched to
// its cells' width.
void AppendText(std::string& out, const PlotFigure& f, const TextScreen& text, double stretch) {
  const double cw = f.CellWidth(), ch = f.CellHeight() * stretch;
  out += "<g id=\"labels\" font-family=\"monospace\" font-size=\"" + Num(ch) + "\" stroke=\"none\">\n";
  for (int row = 2; row <= text.Rows(); ++row) {
    for (int col = 1; col <= TextScreen::kCols;) {
      const Cell& first = text.At(row, col);
      if (IsBlank(first)) {
        ++col;
        continue;
      }
      int end = col;
      std::string run;
      while (end <= TextScreen::kCols && !IsBlank(text.At(row, end)) && text.At(row, end).fg == first.fg &&
             text.At(row, end).bg == first.bg) {
        AppendEscaped(run, Cp437ToUnicode(text.At(row, end).ch));
        ++end;
      }
      const double x = (col - 1) * cw, top = (row - 1) * ch, width = (end - col) * cw;
      if ((first.bg & 7) != 0)
        out += "<rect x=\"" + Num(x) + "\" y=\"" + Num(top) + "\" width=\"" + Num(width) + "\" height=\"" + Num(ch) +
               "\" fill=\"" + Colour(first.bg & 7) + "\"/>\n";
      out += "<text x=\"" + Num(x) + "\" y=\"" + Num(top + 0.8 * ch) + "\" textLength=\"" + Num(width) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + Colour(first.fg & 15) + "\">" + run + "</text>\n";
      col = end;
    }
  }
  out += "</g>\n";
}

const char* PartName(FigurePart p) {
  switch (p) {
    case FigurePart::kFrame:
      return "frame";
    case FigurePart::kGraduation:
      return "graduations";
    case FigurePart::kTemplate:
      return "template";
    case FigurePart::kFirstCurve:
      return "curve-1";
    case FigurePart::kSecondCurve:
      return "curve-2";
  }
  return "shapes";
}

}  // namespace

std::string DashArray(uint16_t style, int& offset) {
  offset = 0;
  if (style == 0xFFFF || style == 0) return "";
  const auto bit = [&](int i) { return (style >> (15 - ((i % 16 + 16) % 16))) & 1; };
  int period = 1;  // the shortest repeat of the mask (1, 2, 4, 8 or 16 bits)
  while (period < 16 && ((style >> period) | (style << (16 - period))) % 65536 != style) period *= 2;
  int start = 0;
  while (!(bit(start) && !bit(start - 1))) ++start;
  std::string dashes;
  for (int i = 0; i < period;) {
    int run = 1;
    while (i + run < period && bit(start + i + run) == bit(start + i)) ++run;
    dashes += (dashes.empty() ? "" : " ") + std::to_string(run);
    i += run;
  }
  offset = (period - start % period) % period;
  return dashes;
}

double DisplayStretch(int width, int height) { return height > 0 ? 0.75 * width / height : 1; }

std::string PlotSvg(const PlotFigure& f, const TextScreen& text) {
  const double stretch = DisplayStretch(f.Width(), f.Height());
  const std::string w = Num(f.Width()), h = Num(f.Height() * stretch);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + Colour(0) + "\"/>\n";
  out += "<defs><clipPath id=\"plot-area\"><rect x=\"" + Num(f.ClipLeft()) + "\" y=\"" + Num(f.ClipTop() * stretch) +
         "\" width=\"" + Num(f.ClipRight() - f.ClipLeft() + 1) + "\" height=\"" +
         Num((f.ClipBottom() - f.ClipTop() + 1) * stretch) + "\"/></clipPath></defs>\n";
  out += "<g clip-path=\"url(#plot-area)\" fill=\"none\" stroke-width=\"1\">\n";
  SvgShapes shapes(out, stretch);
  for (FigurePart part : {FigurePart::kFrame, FigurePart::kGraduation, FigurePart::kTemplate, FigurePart::kFirstCurve,
                          FigurePart::kSecondCurve}) {
    out += std::string("<g id=\"") + PartName(part) + "\">\n";
    for (const FigureLine& l : f.Lines())
      if (l.part == part) shapes.Polyline(l);
    for (const FigureMark& m : f.Marks())
      if (m.part == part) shapes.Marker(m);
    out += "</g>\n";
  }
  out += "</g>\n";
  AppendText(out, f, text, stretch);
  out += "</svg>\n";
  return out;
}

bool WritePlotSvg(const std::string& path) { return WriteFileAtomic(path, PlotSvg(Figure(), Text())); }

}  // namespace platform
