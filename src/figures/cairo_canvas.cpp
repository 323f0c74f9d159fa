#include "figures/cairo_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <mutex>

namespace figures {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

void SetFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double Advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// Width of a text and its raised part on `cr`.
double Width(cairo_t* cr, const std::string& text, const TextStyle& style, const std::string& raised) {
  SetFont(cr, style.size, style.bold);
  double w = Advance(cr, text);
  if (!raised.empty()) {
    SetFont(cr, style.size * kRaisedScale, style.bold);
    w += Advance(cr, raised);
  }
  return w;
}

}  // namespace

struct CairoCanvas::State {
  Format format = Format::kPng;
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

CairoCanvas::CairoCanvas(Format format, Size size) : s_(std::make_unique<State>()) {
  s_->format = format;
  if (format == Format::kPdf) {
    s_->surface = cairo_pdf_surface_create_for_stream(Append, &s_->bytes, size.width * kPointsPerPixel,
                                                      size.height * kPointsPerPixel);
  } else {
    s_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  }
  s_->cr = cairo_create(s_->surface);
  if (format == Format::kPdf) cairo_scale(s_->cr, kPointsPerPixel, kPointsPerPixel);
  cairo_set_source_rgb(s_->cr, 1, 1, 1);
  cairo_paint(s_->cr);
  cairo_set_line_join(s_->cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(s_->cr, CAIRO_LINE_CAP_BUTT);
}

CairoCanvas::~CairoCanvas() {
  if (s_->cr) cairo_destroy(s_->cr);
  if (s_->surface) cairo_surface_destroy(s_->surface);
}

std::string CairoCanvas::Finish(std::string& error) {
  cairo_status_t status = cairo_status(s_->cr);
  cairo_destroy(s_->cr);
  s_->cr = nullptr;
  if (status == CAIRO_STATUS_SUCCESS) {
    if (s_->format == Format::kPng) {
      status = cairo_surface_write_to_png_stream(s_->surface, Append, &s_->bytes);
    } else {
      cairo_surface_finish(s_->surface);
      status = cairo_surface_status(s_->surface);
    }
  }
  cairo_surface_destroy(s_->surface);
  s_->surface = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo: ") + cairo_status_to_string(status);
    return "";
  }
  return std::move(s_->bytes);
}

void CairoCanvas::Path(const std::vector<Point>& points, bool closed, std::optional<uint32_t> fill,
                       const std::optional<Stroke>& stroke) {
  if (points.empty()) return;
  cairo_t* cr = s_->cr;
  cairo_new_path(cr);
  cairo_move_to(cr, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  if (closed) cairo_close_path(cr);
  if (fill) {
    SetColour(cr, *fill);
    if (stroke)
      cairo_fill_preserve(cr);
    else
      cairo_fill(cr);
  }
  if (stroke) {
    SetColour(cr, stroke->rgb);
    cairo_set_line_width(cr, stroke->width);
    cairo_set_dash(cr, stroke->dashes.empty() ? nullptr : stroke->dashes.data(), static_cast<int>(stroke->dashes.size()),
                   0);
    cairo_stroke(cr);
  }
}

void CairoCanvas::Text(Point at, const std::string& text, const TextStyle& style, const std::string& raised) {
  cairo_t* cr = s_->cr;
  const double width = Width(cr, text, style, raised);
  const double shift = style.anchor == Anchor::kStart ? 0 : style.anchor == Anchor::kMiddle ? width / 2 : width;
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  if (style.vertical) cairo_rotate(cr, -M_PI / 2);
  SetColour(cr, style.rgb);
  SetFont(cr, style.size, style.bold);
  cairo_move_to(cr, -shift, 0);
  cairo_show_text(cr, text.c_str());
  if (!raised.empty()) {
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    SetFont(cr, style.size * kRaisedScale, style.bold);
    cairo_move_to(cr, x, y - style.size * kRaisedLift);
    cairo_show_text(cr, raised.c_str());
  }
  cairo_restore(cr);
}

void CairoCanvas::Clip(double x, double y, double width, double height) {
  cairo_save(s_->cr);
  cairo_rectangle(s_->cr, x, y, width, height);
  cairo_clip(s_->cr);
}

void CairoCanvas::Unclip() { cairo_restore(s_->cr); }

namespace {

// A small picture of its own on which texts are measured, with the same font and sizes as every
// canvas draws. At the end of the program it goes, and cairo's font caches and fontconfig's
// configuration with it (they would otherwise be left allocated).
struct Measurer {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  std::mutex lock;
  ~Measurer() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_debug_reset_static_data();
    FcFini();
  }
};

}  // namespace

double TextWidth(const std::string& text, const TextStyle& style, const std::string& raised) {
  static Measurer measurer;
  std::lock_guard<std::mutex> hold(measurer.lock);
  return Width(measurer.cr, text, style, raised);
}

}  // namespace figures
