// Sixel graphics: a picture as the escape sequence a sixel-capable terminal draws at full resolution.
#pragma once
#include <string>

#include "platform/screen_image.h"

namespace platform {

// The sixel sequence of a picture: DCS "ESC P 0;0;0 q", the raster size, the 16 colours of the
// palette as RGB percentages, then bands of six pixel rows (one run-length-encoded line per
// colour present in the band, "$" between them, "-" after the band), ended by ST "ESC \".
// An empty picture gives an empty string.
std::string EncodeSixel(const IndexedImage& img);

}  // namespace platform
