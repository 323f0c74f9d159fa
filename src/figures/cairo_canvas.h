// The canvas drawn by cairo on a PNG picture or a PDF page (antialiased).
#pragma once
#include <memory>
#include <string>

#include "figures/canvas.h"
#include "figures/figure.h"

namespace figures {

struct CairoLibrary;

class CairoCanvas : public Canvas {
 public:
  // A white page of `size` pixels, in `format` (kPng or kPdf; the PDF at 96 pixels per inch), drawn
  // with the functions of `cairo` (figures::Cairo()).
  CairoCanvas(const CairoLibrary& cairo, Format format, Size size);
  ~CairoCanvas() override;
  // The file's bytes, once everything is drawn; "" when cairo failed (`error` says why).
  std::string Finish(std::string& error);

  void Path(const std::vector<Point>& points, bool closed, std::optional<uint32_t> fill,
            const std::optional<Stroke>& stroke) override;
  void Text(Point at, const std::string& text, const TextStyle& style, const std::string& raised) override;
  void Clip(double x, double y, double width, double height) override;
  void Unclip() override;

 private:
  const CairoLibrary& c_;
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace figures
