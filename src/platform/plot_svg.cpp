#include "platform/plot_svg.h"

#include <cmath>
#include <cstdio>

#include "figures/svg_canvas.h"
#include "platform/cp437.h"
#include "platform/whole_file.h"

namespace platform {

namespace {

// A coordinate with at most three decimals, without trailing zeros.
std::string Num(double v) { return figures::SvgNumber(v, 3); }
void AppendNum(std::string& out, double v) { figures::AppendSvgNumber(out, v, 3); }

// "#rrggbb" of a palette colour.
void AppendColour(std::string& out, int c) {
  static const char kHex[] = "0123456789abcdef";
  const Rgb& rgb = kPalette[static_cast<size_t>(c & 15)];
  out += '#';
  for (uint8_t v : {rgb.r, rgb.g, rgb.b}) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
}

std::string Colour(int c) {
  std::string text;
  AppendColour(text, c);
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
    out_ += "<polyline stroke=\"";
    AppendColour(out_, l.colour);
    out_ += '"';
    if (!dashes.empty()) {
      out_ += " stroke-dasharray=\"" + dashes + "\"";
      if (offset) out_ += " stroke-dashoffset=\"" + std::to_string(offset) + "\"";
    }
    out_ += " points=\"";
    for (size_t i = 0; i < l.points.size(); ++i) {
      if (i) out_ += ' ';
      AppendNum(out_, X(l.points[i].x));
      out_ += ',';
      AppendNum(out_, Y(l.points[i].y));
    }
    out_ += "\"/>\n";
  }

  // A dot, and with `box` the square of pixels round it (drawn through their centres).
  void Marker(const FigureMark& m) {
    const double x = X(m.at.x), y = Y(m.at.y);
    out_ += "<circle cx=\"";
    AppendNum(out_, x);
    out_ += "\" cy=\"";
    AppendNum(out_, y);
    out_ += m.box ? "\" r=\"0.5\" fill=\"" : "\" r=\"1\" fill=\"";
    AppendColour(out_, m.colour);
    out_ += "\" stroke=\"none\"/>\n";
    if (!m.box) return;
    out_ += "<rect x=\"";
    AppendNum(out_, x - 1);
    out_ += "\" y=\"";
    AppendNum(out_, y - stretch_);
    out_ += "\" width=\"2\" height=\"";
    AppendNum(out_, 2 * stretch_);
    out_ += "\" stroke=\"";
    AppendColour(out_, m.colour);
    out_ += "\"/>\n";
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
      if ((first.bg & 7) != 0) {
        out += "<rect x=\"";
        AppendNum(out, x);
        out += "\" y=\"";
        AppendNum(out, top);
        out += "\" width=\"";
        AppendNum(out, width);
        out += "\" height=\"";
        AppendNum(out, ch);
        out += "\" fill=\"";
        AppendColour(out, first.bg & 7);
        out += "\"/>\n";
      }
      out += "<text x=\"";
      AppendNum(out, x);
      out += "\" y=\"";
      AppendNum(out, top + 0.8 * ch);
      out += "\" textLength=\"";
      AppendNum(out, width);
      out += "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"";
      AppendColour(out, first.fg & 15);
      out += "\">";
      out += run;
      out += "</text>\n";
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

// A UTF-8 text with the XML specials as entities.
std::string Escaped(const std::string& utf8) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) AppendEscaped(out, DecodeUtf8(utf8, pos));
  return out;
}

// The title of the plot and a description naming its axes (not drawn: the picture is the screen's).
void AppendNames(std::string& out, const figures::Figure& report) {
  if (report.title.empty() && report.subtitle.empty()) return;
  std::string title = report.title;
  if (!report.subtitle.empty()) title += (title.empty() ? "" : " \xE2\x80\x94 ") + report.subtitle;
  out += "<title>" + Escaped(title) + "</title>\n";
  std::string axes;
  for (const figures::Panel& p : report.panels) axes += (axes.empty() ? "" : "; ") + p.y.Title() + " against " + p.x.Title();
  if (!axes.empty()) out += "<desc>" + Escaped(axes) + "</desc>\n";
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
  size_t points = f.Marks().size() * 4;
  for (const FigureLine& l : f.Lines()) points += l.points.size();
  std::string out;
  out.reserve(4096 + 16 * points);  // the text's frame and labels, a dozen characters a point
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  AppendNames(out, f.Report());
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + Colour(0) + "\"/>\n";
  out += "<defs><clipPath id=\"plot-area\"><rect x=\"" + Num(f.ClipLeft()) + "\" y=\"" + Num(f.ClipTop() * stretch) +
         "\" width=\"" + Num(f.ClipRight() - f.ClipLeft() + 1) + "\" height=\"" +
         Num((f.ClipBottom() - f.ClipTop() + 1) * stretch) + "\"/></clipPath></defs>\n";
  out += "<g clip-path=\"url(#plot-area)\" fill=\"none\" stroke-width=\"1\">\n";
  SvgShapes shapes(out, stretch);
  for (FigurePart part : {FigurePart::kFrame, FigurePart::kGraduation, FigurePart::kTemplate, FigurePart::kFirstCurve,
                          FigurePart::kSecondCurve}) {
    out += std::string("<g id=\"") + PartName(part) + "\">\n";
    if (!f.CurveName(part).empty()) out += "<title>" + Escaped(Cp437ToUtf8(f.CurveName(part))) + "</title>\n";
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

bool WritePlotSvg(const std::string& path) { return static_cast<bool>(WriteWholeFile(path, PlotSvg(Figure(), Text()))); }

}  // namespace platform
