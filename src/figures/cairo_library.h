// cairo and fontconfig, loaded when the first report figure is drawn rather than at every start of
// the program: most runs never draw one, and the libraries and the twenty they need cost a few
// milliseconds of dynamic linking. The headers give the types; the functions come from dlopen.
#pragma once
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>

namespace figures {

// The library names looked up (the sonames of Debian's libcairo2 and libfontconfig1).
inline constexpr const char* kCairoLibraryName = "libcairo.so.2";
inline constexpr const char* kFontconfigLibraryName = "libfontconfig.so.1";

// The cairo functions the figures use, by their name without "cairo_".
#define TELVANOR_CAIRO_FUNCTIONS(X)                                                                           \
  X(create) X(destroy) X(status) X(status_to_string) X(save) X(restore) X(scale) X(translate) X(rotate)       \
  X(set_source_rgb) X(paint) X(set_line_join) X(set_line_cap) X(set_line_width) X(set_dash) X(new_path)       \
  X(move_to) X(line_to) X(close_path) X(rectangle) X(get_current_point) X(fill) X(fill_preserve) X(stroke)    \
  X(clip) X(select_font_face) X(set_font_size) X(text_extents) X(show_text) X(image_surface_create)           \
  X(pdf_surface_create_for_stream) X(surface_write_to_png_stream) X(surface_finish) X(surface_status)         \
  X(surface_destroy) X(debug_reset_static_data)

struct CairoLibrary {
#define TELVANOR_CAIRO_MEMBER(name) decltype(&::cairo_##name) name = nullptr;
  TELVANOR_CAIRO_FUNCTIONS(TELVANOR_CAIRO_MEMBER)
#undef TELVANOR_CAIRO_MEMBER
  decltype(&::FcFini) fc_fini = nullptr;  // fontconfig's configuration freed at the end
};

// Loads the cairo library named `cairo` and the fontconfig one named `fontconfig` (never unloaded);
// false with `error` naming the library that cannot be loaded or the function it lacks.
bool LoadCairoLibrary(const char* cairo, const char* fontconfig, CairoLibrary& library, std::string& error);

// The program's cairo, loaded from the names above at the first call (once, whichever thread
// asks); nullptr with `error` saying why when it cannot be loaded (the same answer at every call).
const CairoLibrary* Cairo(std::string& error);

}  // namespace figures
