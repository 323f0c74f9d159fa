/*
 * Writes the drawing as SVG text, each call appending its elements to one string that begins with
 * the document's opening and a white background. Clips and named groups are both g elements closed
 * by the same tag, so they must be closed in the reverse order of their opening. Clips still open
 * are closed at the end, but groups are not counted and each needs its own EndGroup().
 */
#include "figures/svg_canvas.h"

#include <cmath>
#include <cstdio>

#include "base/printf_number.h"

namespace figures {

namespace {

std::string Num(double v) { return SvgNumber(v, 2); }

std::string Colour(uint32_t rgb) {
  // Room for "#", six digits and the final zero; the mask below keeps the number to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
  return text;
}

}  // namespace

size_t SvgNumberChars(double v, int decimals, char* text) {
  // SVG numbers cannot be NaN or infinite, so such a value is written as 0.
  if (!std::isfinite(v)) v = 0;
  const size_t n = TrimmedFixedChars(v, decimals, text);
  // With two decimals -0.001 comes out as "-0" and is turned into "0". The length returned is what
  // counts for the caller.
  if (n != 2 || text[0] != '-' || text[1] != '0') return n;
  text[0] = '0';  // "-0" of a small negative value
  return 1;
}

void AppendSvgNumber(std::string& out, double v, int decimals) {
  char text[kPrintfNumberRoom];
  out.append(text, SvgNumberChars(v, decimals, text));
}

std::string SvgNumber(double v, int decimals) {
  std::string s;
  AppendSvgNumber(s, v, decimals);
  return s;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // XML 1.0 forbids most control characters, so those below 0x20 become "?", line ends
      // included, and only the tab is kept. Without the unsigned cast, UTF-8 bytes from 0x80 on
      // could compare as negative and be replaced too.
      default: out += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c;
    }
  }
  return out;
}

SvgCanvas::SvgCanvas(Size size, const std::string& title) {
  const std::string w = std::to_string(size.width), h = std::to_string(size.height);
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "px\" height=\"" + h +
          "px\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + kFontFamily + ", sans-serif\">\n";
  out_ += "<title>" + XmlEscaped(title) + "</title>\n";
  out_ += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
}

std::string SvgCanvas::Finish() {
  while (clips_ > 0) Unclip();
  return out_ + "</svg>\n";
}

void SvgCanvas::Path(const std::vector<Point>& points, bool closed, std::optional<uint32_t> fill,
                     const std::optional<Stroke>& stroke) {
  if (points.empty()) return;
  out_ += "<path d=\"M";
  // After "M" the first pair is the start and the following ones are read as line ends, so no "L"
  // is needed: "M1,2 3,4".
  for (size_t i = 0; i < points.size(); ++i) out_ += (i ? " " : "") + Num(points[i].x) + "," + Num(points[i].y);
  if (closed) out_ += "Z";
  out_ += "\" fill=\"" + (fill ? Colour(*fill) : std::string("none")) + "\"";
  if (stroke) {
    out_ += " stroke=\"" + Colour(stroke->rgb) + "\" stroke-width=\"" + Num(stroke->width) + "\"";
    if (!stroke->dashes.empty()) {
      out_ += " stroke-dasharray=\"";
      for (size_t i = 0; i < stroke->dashes.size(); ++i) out_ += (i ? " " : "") + Num(stroke->dashes[i]);
      out_ += "\"";
    }
    out_ += " stroke-linejoin=\"round\"";
  }
  out_ += "/>\n";
}

void SvgCanvas::Text(Point at, const std::string& text, const TextStyle& style, const std::string& raised) {
  out_ += "<text x=\"" + Num(at.x) + "\" y=\"" + Num(at.y) + "\" font-size=\"" + Num(style.size) + "\"";
  if (style.bold) out_ += " font-weight=\"bold\"";
  if (style.anchor != Anchor::kStart)
    out_ += std::string(" text-anchor=\"") + (style.anchor == Anchor::kMiddle ? "middle" : "end") + "\"";
  // The turn is about the text's own point, so the anchor works along the turned baseline.
  if (style.vertical) out_ += " transform=\"rotate(-90 " + Num(at.x) + " " + Num(at.y) + ")\"";
  // Black is the default fill in SVG and is left out.
  if (style.rgb != 0) out_ += " fill=\"" + Colour(style.rgb) + "\"";
  out_ += ">" + XmlEscaped(text);
  if (!raised.empty())
    out_ += "<tspan dy=\"" + Num(-style.size * kRaisedLift) + "\" font-size=\"" + Num(style.size * kRaisedScale) +
            "\">" + XmlEscaped(raised) + "</tspan>";
  out_ += "</text>\n";
}

void SvgCanvas::Clip(double x, double y, double width, double height) {
  // The count goes down again in Unclip() and could repeat; the length of the output, which only
  // grows, keeps each id distinct.
  const std::string id = "clip" + std::to_string(++clips_) + "-" + std::to_string(out_.size());
  out_ += "<clipPath id=\"" + id + "\"><rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(width) +
          "\" height=\"" + Num(height) + "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
}

void SvgCanvas::Unclip() {
  // An Unclip() without a clip writes nothing, as a stray closing tag would end a group or break
  // the document.
  if (clips_ == 0) return;
  --clips_;
  out_ += "</g>\n";
}

void SvgCanvas::BeginGroup(const std::string& id, const std::string& title) {
  out_ += "<g id=\"" + XmlEscaped(id) + "\">\n<title>" + XmlEscaped(title) + "</title>\n";
}

void SvgCanvas::EndGroup() { out_ += "</g>\n"; }

}  // namespace figures
