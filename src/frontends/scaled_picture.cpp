/*
 * Fits a 16-colour indexed picture into a window of 32-bit pixels and fills the whole window, the
 * bars around the picture included. PaintScaled works out the smooth area first, then picks
 * between repeating picture pixels by a whole factor and blending neighbours. Both painters take
 * the rectangle of their own fitting function and walk the window row by row, mapping window
 * pixels back to picture pixels. No state is kept between calls.
 */
#include "frontends/scaled_picture.h"

#include <algorithm>
#include <cmath>

namespace frontends {

Placement FitPicture(int width, int height, int windowWidth, int windowHeight) {
  Placement p;
  // A 320x200 picture in a 1000x700 window gives min(3, 3) = 3. Integer division yields 0 when the
  // window is too small, so the factor is raised to 1; an empty picture keeps the default 1 and is
  // never divided by.
  if (width > 0 && height > 0) p.scale = std::max(1, std::min(windowWidth / width, windowHeight / height));
  // Negative when the picture is wider than the window: 320 in 200 gives -60, so painting starts
  // at picture column 60.
  p.left = (windowWidth - width * p.scale) / 2;
  p.top = (windowHeight - height * p.scale) / 2;
  return p;
}

void PaintPicture(const platform::IndexedImage& img, const Placement& p, const uint32_t palette[16], uint32_t* pixels,
                  int width, int height, int pitch) {
  for (int y = 0; y < height; ++y) {
    // The pitch counts pixels, not bytes, and may exceed the width.
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    const int sy = y - p.top;
    if (sy < 0 || sy >= img.height * p.scale) {
      std::fill_n(row, width, palette[0]);
      continue;
    }
    const uint8_t* src = img.pixels.data() + static_cast<size_t>(sy / p.scale) * static_cast<size_t>(img.width);
    for (int x = 0; x < width; ++x) {
      const int sx = x - p.left;
      // The mask keeps the index inside the 16 palette entries whatever the byte holds.
      row[x] = sx < 0 || sx >= img.width * p.scale ? palette[0] : palette[src[sx / p.scale] & 15];
    }
  }
}

Area FitPictureSmoothly(int width, int height, int windowWidth, int windowHeight) {
  Area a;
  if (width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0) return a;
  // The tighter direction decides: 320x200 in 1000x700 gives min(3.125, 3.5), so 1000x625 with top
  // 37.
  const double f = std::min(static_cast<double>(windowWidth) / width, static_cast<double>(windowHeight) / height);
  // A very thin picture could round to 0 here; at least one pixel is kept.
  a.width = std::max(1, static_cast<int>(std::lround(width * f)));
  a.height = std::max(1, static_cast<int>(std::lround(height * f)));
  a.left = (windowWidth - a.width) / 2;
  a.top = (windowHeight - a.height) / 2;
  return a;
}

namespace {

// The blend of two 32-bit colours, channel by channel: a weight of `t` (0..1) for b.
uint32_t Blend(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // With t in 0..1 the result stays between ca and cb, so it fits 8 bits and cannot spill into
    // the next channel.
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// Where window pixel `x` (of `size` covering `count` picture pixels) falls in the picture: the
// pixel at or left of its centre, and the weight of the next one.
void Source(int x, int size, int count, int& first, double& t) {
  // Pixel centres are matched, hence the two halves. For 2 picture pixels over 4 window pixels, x
  // = 0..3 gives -0.25, 0.25, 0.75, 1.25, clamped to 0..1 at the ends.
  const double s = std::clamp((x + 0.5) * count / size - 0.5, 0.0, static_cast<double>(count - 1));
  first = std::min(static_cast<int>(s), count - 1);
  t = s - first;
}

}  // namespace

void PaintPictureSmoothly(const platform::IndexedImage& img, const Area& a, const uint32_t palette[16],
                          uint32_t* pixels, int width, int height, int pitch) {
  const auto colour = [&](int x, int y) {
    return palette[img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] & 15];
  };
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    const int sy = y - a.top;
    if (sy < 0 || sy >= a.height || img.width <= 0 || img.height <= 0) {
      std::fill_n(row, width, palette[0]);
      continue;
    }
    int y0;
    double ty;
    Source(sy, a.height, img.height, y0, ty);
    // On the last row the lower neighbour is the row itself, so no read goes past the picture.
    const int y1 = std::min(y0 + 1, img.height - 1);
    for (int x = 0; x < width; ++x) {
      const int sx = x - a.left;
      if (sx < 0 || sx >= a.width) {
        row[x] = palette[0];
        continue;
      }
      int x0;
      double tx;
      Source(sx, a.width, img.width, x0, tx);
      const int x1 = std::min(x0 + 1, img.width - 1);
      row[x] = Blend(Blend(colour(x0, y0), colour(x1, y0), tx), Blend(colour(x0, y1), colour(x1, y1), tx), ty);
    }
  }
}

void PaintScaled(const platform::IndexedImage& img, ScaleMode mode, const uint32_t palette[16], uint32_t* pixels,
                 int width, int height, int pitch) {
  const Area a = FitPictureSmoothly(img.width, img.height, width, height);
  // The size tests come first because % would divide by zero. The last test rejects an empty area,
  // whose zeros pass the others.
  const bool whole = img.width > 0 && img.height > 0 && a.width % img.width == 0 && a.height % img.height == 0 &&
                     a.width / img.width == a.height / img.height && a.width >= img.width;
  if (mode == ScaleMode::kWhole || whole)
    PaintPicture(img, FitPicture(img.width, img.height, width, height), palette, pixels, width, height, pitch);
  else
    PaintPictureSmoothly(img, a, palette, pixels, width, height, pitch);
}

}  // namespace frontends
