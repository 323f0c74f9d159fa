/*
 * Draws paths and texts through a table of cairo functions and returns the picture as PNG or PDF
 * bytes held in memory. The constructor prepares a surface and a context, the drawing calls work
 * on that context, and Finish produces the bytes and releases both, so it comes last and runs
 * once. TextWidth needs no canvas: it measures on a shared context with the same Width helper that
 * Text uses for anchoring.
 */
#include "figures/cairo_canvas.h"

#include <cmath>
#include <mutex>

#include "figures/cairo_library.h"

namespace figures {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;

// Cairo may deliver the output in several pieces, so each is added to the end of the string behind
// closure, which must outlive the surface.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColour(const CairoLibrary& c, cairo_t* cr, uint32_t rgb) {
  c.set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

void SetFont(const CairoLibrary& c, cairo_t* cr, double size, bool bold) {
  c.select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                     bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  c.set_font_size(cr, size);
}

// The advance, unlike the inked width, counts trailing spaces and is the distance show_text moves
// the current point.
double Advance(const CairoLibrary& c, cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  c.text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// Width of a text and its raised part on `cr`.
double Width(const CairoLibrary& c, cairo_t* cr, const std::string& text, const TextStyle& style,
             const std::string& raised) {
  SetFont(c, cr, style.size, style.bold);
  double w = Advance(c, cr, text);
  if (!raised.empty()) {
    SetFont(c, cr, style.size * kRaisedScale, style.bold);
    w += Advance(c, cr, raised);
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

CairoCanvas::CairoCanvas(const CairoLibrary& cairo, Format format, Size size)
    : c_(cairo), s_(std::make_unique<State>()) {
  s_->format = format;
  if (format == Format::kPdf) {
    // A PDF surface is sized in points, so 800 pixels become 600; the scale set below lets callers
    // draw in pixels for both formats.
    s_->surface = c_.pdf_surface_create_for_stream(Append, &s_->bytes, size.width * kPointsPerPixel,
                                                   size.height * kPointsPerPixel);
  } else {
    s_->surface = c_.image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  }
  s_->cr = c_.create(s_->surface);
  if (format == Format::kPdf) c_.scale(s_->cr, kPointsPerPixel, kPointsPerPixel);
  // A new RGB24 image starts out black, so the white ground has to be painted.
  c_.set_source_rgb(s_->cr, 1, 1, 1);
  c_.paint(s_->cr);
  c_.set_line_join(s_->cr, CAIRO_LINE_JOIN_ROUND);
  c_.set_line_cap(s_->cr, CAIRO_LINE_CAP_BUTT);
}

// Finish leaves both pointers null, so nothing is released twice; a canvas dropped without Finish
// is released here, while bytes still exists for late PDF output.
CairoCanvas::~CairoCanvas() {
  if (s_->cr) c_.destroy(s_->cr);
  if (s_->surface) c_.surface_destroy(s_->surface);
}

std::string CairoCanvas::Finish(std::string& error) {
  // A context keeps its first error, so this one check covers the drawing calls before it, and it
  // must be read before the context is destroyed.
  cairo_status_t status = c_.status(s_->cr);
  c_.destroy(s_->cr);
  s_->cr = nullptr;
  if (status == CAIRO_STATUS_SUCCESS) {
    if (s_->format == Format::kPng) {
      status = c_.surface_write_to_png_stream(s_->surface, Append, &s_->bytes);
    } else {
      // Finishing the surface pushes the rest of the PDF through Append, so bytes is complete only
      // after this call.
      c_.surface_finish(s_->surface);
      status = c_.surface_status(s_->surface);
    }
  }
  c_.surface_destroy(s_->surface);
  s_->surface = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo: ") + c_.status_to_string(status);
    return "";
  }
  return std::move(s_->bytes);
}

void CairoCanvas::Path(const std::vector<Point>& points, bool closed, std::optional<uint32_t> fill,
                       const std::optional<Stroke>& stroke) {
  if (points.empty()) return;
  cairo_t* cr = s_->cr;
  c_.new_path(cr);
  c_.move_to(cr, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) c_.line_to(cr, points[i].x, points[i].y);
  if (closed) c_.close_path(cr);
  if (fill) {
    SetColour(c_, cr, *fill);
    // A plain fill consumes the path, so it is preserved when the outline is still to be stroked
    // over it.
    if (stroke)
      c_.fill_preserve(cr);
    else
      c_.fill(cr);
  }
  if (stroke) {
    SetColour(c_, cr, stroke->rgb);
    c_.set_line_width(cr, stroke->width);
    // The dash pattern stays in the context between calls; an empty list sets a count of 0, which
    // restores a solid line.
    c_.set_dash(cr, stroke->dashes.empty() ? nullptr : stroke->dashes.data(), static_cast<int>(stroke->dashes.size()),
                0);
    c_.stroke(cr);
  }
}

void CairoCanvas::Text(Point at, const std::string& text, const TextStyle& style, const std::string& raised) {
  cairo_t* cr = s_->cr;
  const double width = Width(c_, cr, text, style, raised);
  // A middle-anchored text 40 wide starts 20 before the anchor. The shift is applied after the
  // rotation, so it follows the direction of the text when vertical too.
  const double shift = style.anchor == Anchor::kStart ? 0 : style.anchor == Anchor::kMiddle ? width / 2 : width;
  c_.save(cr);
  c_.translate(cr, at.x, at.y);
  if (style.vertical) c_.rotate(cr, -M_PI / 2);
  SetColour(c_, cr, style.rgb);
  // Width leaves the smaller font selected when there is a raised part, so the main font is set
  // again.
  SetFont(c_, cr, style.size, style.bold);
  c_.move_to(cr, -shift, 0);
  c_.show_text(cr, text.c_str());
  if (!raised.empty()) {
    double x, y;
    // After show_text the current point is the end of the main text, where the raised part begins;
    // y grows downward, so subtracting lifts it.
    c_.get_current_point(cr, &x, &y);
    SetFont(c_, cr, style.size * kRaisedScale, style.bold);
    c_.move_to(cr, x, y - style.size * kRaisedLift);
    c_.show_text(cr, raised.c_str());
  }
  c_.restore(cr);
}

// The saved state stays open until Unclip, so the two must be paired; colour, font and line
// settings made in between are undone as well.
void CairoCanvas::Clip(double x, double y, double width, double height) {
  c_.save(s_->cr);
  c_.rectangle(s_->cr, x, y, width, height);
  c_.clip(s_->cr);
}

void CairoCanvas::Unclip() { c_.restore(s_->cr); }

namespace {

// A small picture of its own on which texts are measured, with the same font and sizes as every
// canvas draws. At the end of the program it goes, and cairo's font caches and fontconfig's
// configuration with it (they would otherwise be left allocated).
struct Measurer {
  explicit Measurer(const CairoLibrary& cairo) : c(cairo) {}
  const CairoLibrary& c;
  // The members are initialized in declaration order: surface needs c, and cr needs surface.
  cairo_surface_t* surface = c.image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = c.create(surface);
  std::mutex lock;
  ~Measurer() {
    // Cairo's static data may be reset only when no cairo objects remain in use, so the context
    // and surface go first.
    c.destroy(cr);
    c.surface_destroy(surface);
    c.debug_reset_static_data();
    c.fc_fini();
  }
};

}  // namespace

double TextWidth(const std::string& text, const TextStyle& style, const std::string& raised) {
  std::string error;
  const CairoLibrary* cairo = Cairo(error);
  if (!cairo) return 0;
  static Measurer measurer(*cairo);
  // Width changes the font of the one shared context, so measurements from several threads must
  // take turns.
  std::lock_guard<std::mutex> hold(measurer.lock);
  return Width(*cairo, measurer.cr, text, style, raised);
}

}  // namespace figures
