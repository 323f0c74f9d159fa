/*
 * Works out where a picture lands in a window and fills every window pixel, looking backwards from
 * each target pixel to its source pixel.
 */
#include "frontends/scaled_picture.h"

#include <algorithm>

namespace frontends {

Placement FitPicture(int width, int height, int windowWidth, int windowHeight) {
  Placement p;
  // Division rounds down: 640x350 in 1500x1000 gives min(2, 2) = 2, then left 110 and top 150.
  if (width > 0 && height > 0) p.scale = std::max(1, std::min(windowWidth / width, windowHeight / height));
  p.left = (windowWidth - width * p.scale) / 2;
  p.top = (windowHeight - height * p.scale) / 2;
  return p;
}

void PaintPicture(const platform::IndexedImage& img, const Placement& p, const uint32_t palette[16], uint32_t* pixels,
                  int width, int height, int pitch) {
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    const int sy = y - p.top;
    if (sy < 0 || sy >= img.height * p.scale) {
      std::fill_n(row, width, palette[0]);
      continue;
    }
    const uint8_t* src = img.pixels.data() + static_cast<size_t>(sy / p.scale) * static_cast<size_t>(img.width);
    for (int x = 0; x < width; ++x) {
      const int sx = x - p.left;
      // The mask keeps the index inside the 16 palette entries.
      row[x] = sx < 0 || sx >= img.width * p.scale ? palette[0] : palette[src[sx / p.scale] & 15];
    }
  }
}

}  // namespace frontends
