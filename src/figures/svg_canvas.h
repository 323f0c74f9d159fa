// The canvas written as an SVG document: paths as <path> elements, texts as <text> a reader can
// search and edit, named groups with their <title>.
#pragma once
#include <string>

#include "figures/canvas.h"
#include "figures/figure.h"

namespace figures {

class SvgCanvas : public Canvas {
 public:
  // A white picture of `size` pixels (shown at 96 per inch) titled `title` (UTF-8).
  SvgCanvas(Size size, const std::string& title);
  // The document, once everything is drawn.
  std::string Finish();

  void Path(const std::vector<Point>& points, bool closed, std::optional<uint32_t> fill,
            const std::optional<Stroke>& stroke) override;
  void Text(Point at, const std::string& text, const TextStyle& style, const std::string& raised) override;
  void Clip(double x, double y, double width, double height) override;
  void Unclip() override;
  void BeginGroup(const std::string& id, const std::string& title) override;
  void EndGroup() override;

 private:
  std::string out_;
  int clips_ = 0;
};

// `v` with at most `decimals` decimals, without trailing zeros ("12.5", "3", never "-0"); a value
// that is not finite is written as 0.
std::string SvgNumber(double v, int decimals);
// The same appended to `out`.
void AppendSvgNumber(std::string& out, double v, int decimals);
// The same written at `text` (kPrintfNumberRoom of room, base/printf_number.h); how many
// characters there are.
size_t SvgNumberChars(double v, int decimals, char* text);
// `text` (UTF-8) with &, <, > and quotes as entities, control characters as '?'.
std::string XmlEscaped(const std::string& text);

}  // namespace figures
