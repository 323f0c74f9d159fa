#include "platform/plot_svg.h"

#include <cmath>
#include <cstdio>

#include "base/chunked_append.h"
#include "base/printf_number.h"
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
  char text[7] = {'#'};
  int at = 1;
  for (uint8_t v : {rgb.r, rgb.g, rgb.b}) {
    text[at++] = kHex[v >> 4];
    text[at++] = kHex[v & 15];
  }
  out.append(text, sizeof text);
}

// Quotes are left alone because the result is used as element content, not inside an attribute.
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
      // XML 1.0 does not allow most control characters, even escaped, so a question mark stands in
      // for them.
      AppendUtf8(out, u < 0x20 ? U'?' : u);
  }
}

// A code page 437 text as UTF-8 with the XML specials as entities.
void AppendEscapedCp437(std::string& out, const Cell* cells, int count) {
  for (int k = 0; k < count; ++k) AppendEscaped(out, Cp437ToUnicode(cells[k].ch));
}
void AppendEscapedCp437(std::string& out, const std::string& cp437) {
  for (unsigned char c : cp437) AppendEscaped(out, Cp437ToUnicode(c));
}

// A UTF-8 text with the XML specials as entities, the runs of printable ASCII taken as they are.
void AppendEscapedUtf8(std::string& out, const std::string& utf8) {
  const auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>'; };
  for (size_t pos = 0; pos < utf8.size();) {
    size_t end = pos;
    while (end < utf8.size() && plain(static_cast<unsigned char>(utf8[end]))) ++end;
    out.append(utf8, pos, end - pos);
    pos = end;
    if (pos < utf8.size()) AppendEscaped(out, DecodeUtf8(utf8, pos));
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
      out_ += " stroke-dasharray=\"";
      out_ += dashes;
      out_ += '"';
      if (offset) {
        out_ += " stroke-dashoffset=\"";
        out_ += std::to_string(offset);
        out_ += '"';
      }
    }
    out_ += " points=\"";
    ChunkedAppend points(out_);
    for (size_t i = 0; i < l.points.size(); ++i) {
      if (i) points.Put(' ');
      points.Wrote(figures::SvgNumberChars(X(l.points[i].x), 3, points.Room(kPrintfNumberRoom)));
      points.Put(',');
      points.Wrote(figures::SvgNumberChars(Y(l.points[i].y), 3, points.Room(kPrintfNumberRoom)));
    }
    points.Flush();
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
// its cells' width. Past its written length a row holds blanks only.
void AppendText(std::string& out, const PlotFigure& f, const TextScreen& text, double stretch) {
  const double cw = f.CellWidth(), ch = f.CellHeight() * stretch;
  out += "<g id=\"labels\" font-family=\"monospace\" font-size=\"";
  AppendNum(out, ch);
  out += "\" stroke=\"none\">\n";
  for (int row = 2; row <= text.Rows(); ++row) {
    const Cell* cells = text.RowCells(row);
    const int length = text.WrittenLength(row);
    for (int at = 0; at < length;) {  // cells[at] is column at + 1
      const Cell& first = cells[at];
      if (IsBlank(first)) {
        ++at;
        continue;
      }
      int end = at + 1;
      while (end < length && !IsBlank(cells[end]) && cells[end].fg == first.fg && cells[end].bg == first.bg) ++end;
      const double x = at * cw, top = (row - 1) * ch, width = (end - at) * cw;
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
      AppendEscapedCp437(out, cells + at, end - at);
      out += "</text>\n";
      at = end;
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
  // Reached only for a value outside the enumerators.
  return "shapes";
}

// The title of the plot and a description naming its axes (not drawn: the picture is the screen's).
void AppendNames(std::string& out, const figures::Figure& report) {
  if (report.title.empty() && report.subtitle.empty()) return;
  std::string title = report.title;
  if (!report.subtitle.empty()) title += (title.empty() ? "" : " \xE2\x80\x94 ") + report.subtitle;
  out += "<title>";
  AppendEscapedUtf8(out, title);
  out += "</title>\n";
  std::string axes;
  for (const figures::Panel& p : report.panels) axes += (axes.empty() ? "" : "; ") + p.y.Title() + " against " + p.x.Title();
  if (axes.empty()) return;
  out += "<desc>";
  AppendEscapedUtf8(out, axes);
  out += "</desc>\n";
}

}  // namespace

// Finds the shortest repeat of the mask, starts at the beginning of a set run and lists run
// lengths over one repeat. For 0x3333 (0011 repeated) the period is 4 and start is 2, which gives
// "2 2" with offset 2: the line opens with the two clear pixels, then a dash.
std::string DashArray(uint16_t style, int& offset) {
  offset = 0;
  if (style == 0xFFFF || style == 0) return "";
  // Index 0 is bit 15, and indexes wrap both ways, so -1 means bit 0.
  const auto bit = [&](int i) { return (style >> (15 - ((i % 16 + 16) % 16))) & 1; };
  int period = 1;  // the shortest repeat of the mask (1, 2, 4, 8 or 16 bits)
  while (period < 16 && ((style >> period) | (style << (16 - period))) % 65536 != style) period *= 2;
  // The mask is neither all set nor all clear here, so a set bit after a clear one exists and the
  // loop ends.
  int start = 0;
  while (!(bit(start) && !bit(start - 1))) ++start;
  std::string dashes;
  // The bit before start is clear, so the last run is a gap and the list has an even length. SVG
  // would repeat an odd list with dashes and gaps swapped.
  for (int i = 0; i < period;) {
    int run = 1;
    while (i + run < period && bit(start + i + run) == bit(start + i)) ++run;
    dashes += (dashes.empty() ? "" : " ") + std::to_string(run);
    i += run;
  }
  offset = (period - start % period) % period;
  return dashes;
}

// A 640 x 200 screen gives 0.75 * 640 / 200 = 2.4, and 640 x 480 gives 1. A height of 0 gives 1
// instead of a division by zero.
double DisplayStretch(int width, int height) { return height > 0 ? 0.75 * width / height : 1; }

void MakePlotSvg(const PlotFigure& f, const TextScreen& text, std::string& out) {
  const double stretch = DisplayStretch(f.Width(), f.Height());
  const std::string w = Num(f.Width()), h = Num(f.Height() * stretch);
  size_t points = f.Marks().size() * 4;
  for (const FigureLine& l : f.Lines()) points += l.points.size();
  out.clear();
  out.reserve(4096 + 16 * points);  // the text's frame and labels, a dozen characters a point
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  AppendNames(out, f.Report());
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"";
  AppendColour(out, 0);
  out += "\"/>\n<defs><clipPath id=\"plot-area\"><rect x=\"";
  AppendNum(out, f.ClipLeft());
  out += "\" y=\"";
  AppendNum(out, f.ClipTop() * stretch);
  out += "\" width=\"";
  AppendNum(out, f.ClipRight() - f.ClipLeft() + 1);
  out += "\" height=\"";
  AppendNum(out, (f.ClipBottom() - f.ClipTop() + 1) * stretch);
  out += "\"/></clipPath></defs>\n";
  out += "<g clip-path=\"url(#plot-area)\" fill=\"none\" stroke-width=\"1\">\n";
  SvgShapes shapes(out, stretch);
  for (FigurePart part : {FigurePart::kFrame, FigurePart::kGraduation, FigurePart::kTemplate, FigurePart::kFirstCurve,
                          FigurePart::kSecondCurve}) {
    out += "<g id=\"";
    out += PartName(part);
    out += "\">\n";
    if (!f.CurveName(part).empty()) {
      out += "<title>";
      AppendEscapedCp437(out, f.CurveName(part));
      out += "</title>\n";
    }
    for (const FigureLine& l : f.Lines())
      if (l.part == part) shapes.Polyline(l);
    for (const FigureMark& m : f.Marks())
      if (m.part == part) shapes.Marker(m);
    out += "</g>\n";
  }
  out += "</g>\n";
  AppendText(out, f, text, stretch);
  out += "</svg>\n";
}

std::string PlotSvg(const PlotFigure& f, const TextScreen& text) {
  std::string out;
  MakePlotSvg(f, text, out);
  return out;
}

bool WritePlotSvg(const std::string& path) {
  // The text of the SVG files a thread writes, its memory kept from one to the next.
  thread_local std::string svg;
  MakePlotSvg(Figure(), Text(), svg);
  return static_cast<bool>(WriteWholeFile(path, svg));
}

}  // namespace platform
