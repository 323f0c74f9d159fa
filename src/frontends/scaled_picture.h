// A screen picture shown in a window of any size: scaled by a whole factor, centred, the rest
// black (letter-boxed), as a window front end paints it.
#pragma once
#include <cstdint>

#include "platform/screen_image.h"

namespace frontends {

// Where a picture goes in a window: the whole factor of its pixels and its top-left corner.
struct Placement {
  int scale = 1, left = 0, top = 0;
  bool operator==(const Placement& o) const { return scale == o.scale && left == o.left && top == o.top; }
};

// The largest whole factor (at least 1) at which a picture of width x height fits a window of
// windowWidth x windowHeight, centred (a window too small for the picture shows its middle).
Placement FitPicture(int width, int height, int windowWidth, int windowHeight);

// Paints `img` into a window of width x height pixels (rows of `pitch` pixels) at `p`, each
// colour as `palette` maps it; the pixels around the picture are `palette[0]`.
void PaintPicture(const platform::IndexedImage& img, const Placement& p, const uint32_t palette[16], uint32_t* pixels,
                  int width, int height, int pitch);

}  // namespace frontends
