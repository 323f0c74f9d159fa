#include "frontends/scaled_picture.h"

#include <gtest/gtest.h>

namespace frontends {
namespace {

// The largest whole factor that fits, the picture centred; a window too small shows the middle of
// the picture at its own size.
TEST(ScaledPictureTest, WholeFactorCentred) {
  struct Case {
    int w, h, ww, wh;
    Placement p;
  };
  const Case cases[] = {
      {640, 400, 1280, 800, {2, 0, 0}},     {640, 400, 1300, 900, {2, 10, 50}},  {640, 344, 1280, 800, {2, 0, 56}},
      {640, 400, 1279, 800, {1, 319, 200}}, {720, 348, 2200, 1100, {3, 20, 28}}, {640, 200, 640, 1000, {1, 0, 400}},
      {640, 480, 600, 400, {1, -20, -40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
    EXPECT_EQ(FitPicture(c.w, c.h, c.ww, c.wh), c.p);
  }
}

// Each pixel of the picture becomes a square of scale x scale window pixels in its colour; the
// rest of the window is colour 0.
TEST(ScaledPictureTest, PaintsEveryPixelAsASquare) {
  platform::IndexedImage img;
  img.width = 3;
  img.height = 2;
  img.pixels = {1, 2, 3, 4, 5, 15};
  uint32_t palette[16];
  for (uint32_t c = 0; c < 16; ++c) palette[c] = 0xA0000000u + c;
  const int width = 9, height = 7, pitch = 10;
  std::vector<uint32_t> pixels(static_cast<size_t>(pitch * height), 0xDEADu);
  const Placement p = FitPicture(img.width, img.height, width, height);
  ASSERT_EQ(p, (Placement{3, 0, 0}));
  PaintPicture(img, Placement{2, 1, 2}, palette, pixels.data(), width, height, pitch);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < pitch; ++x) {
      const uint32_t got = pixels[static_cast<size_t>(y * pitch + x)];
      if (x >= width) {
        EXPECT_EQ(got, 0xDEADu) << "beyond the row: untouched";
        continue;
      }
      const int ix = (x - 1) / 2, iy = (y - 2) / 2;
      const bool inside = x >= 1 && y >= 2 && ix < 3 && iy < 2;
      EXPECT_EQ(got, inside ? palette[img.At(ix, iy)] : palette[0]) << x << "," << y;
    }
}

}  // namespace
}  // namespace frontends
