// A screen picture shown in a window of any size: scaled smoothly to fill it, or by a whole factor
// (crisp), centred, the rest black (letter-boxed), as a window front end paints it.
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

// The picture scaled by a factor of any size to fill the window, its shape kept: where it goes.
struct Area {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Area& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};
Area FitPictureSmoothly(int width, int height, int windowWidth, int windowHeight);

// Paints `img` into the window at `a`, each window pixel the colours of the four picture pixels
// around its centre, blended by distance (channel by channel of the 32-bit values); the pixels
// around the picture are `palette[0]`.
void PaintPictureSmoothly(const platform::IndexedImage& img, const Area& a, const uint32_t palette[16],
                          uint32_t* pixels, int width, int height, int pitch);

enum class ScaleMode { kSmooth, kWhole };
// Paints `img` as `mode` asks: smoothly scaled to fill the window, or at the largest whole
// factor. A smooth scale that comes out whole is painted as the whole factor, pixel for pixel.
void PaintScaled(const platform::IndexedImage& img, ScaleMode mode, const uint32_t palette[16], uint32_t* pixels,
                 int width, int height, int pitch);

}  // namespace frontends
