#include "frontends/scaled_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace frontends {
namespace {

// Smoothly: the picture fills the window's width or height at any factor, its shape kept, centred.
TEST(ScaledPictureTest, SmoothFitFillsTheWindow) {
  struct Case {
    int w, h, ww, wh;
    Area a;
  };
  const Case cases[] = {
      {640, 400, 1024, 768, {0, 64, 1024, 640}},  // at 1.6, where a whole factor would be 1
      {640, 344, 900, 700, {0, 108, 900, 484}},
      {640, 400, 1280, 800, {0, 0, 1280, 800}},
      {640, 480, 320, 480, {0, 120, 320, 240}},  // smaller than the picture: shrunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
    EXPECT_EQ(FitPictureSmoothly(c.w, c.h, c.ww, c.wh), c.a);
  }
}

// Each window pixel blends the four picture pixels round its centre by distance; a smooth scale
// that comes out whole paints the whole factor's squares.
TEST(ScaledPictureTest, SmoothPaintingBlendsNeighbouringPixels) {
  platform::IndexedImage img;
  img.width = 2;
  img.height = 1;
  img.pixels = {1, 2};
  uint32_t palette[16] = {};
  palette[1] = 0x00000000u;
  palette[2] = 0x00C86400u;  // channels 0xC8 and 0x64
  const int width = 5, height = 3;
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xDEADu);
  PaintScaled(img, ScaleMode::kSmooth, palette, pixels.data(), width, height, width);
  // 2 x 1 into 5 x 3 at 2.5: 5 wide, 2.5 high rounded to 3.
  const Area a = FitPictureSmoothly(2, 1, width, height);
  ASSERT_EQ(a, (Area{0, 0, 5, 3}));
  for (int x = 0; x < width; ++x) {
    // Centre of window pixel x in picture pixels, less half a pixel: the weight of pixel 1.
    const double t = std::clamp((x + 0.5) * 2 / 5 - 0.5, 0.0, 1.0);
    const uint32_t want = static_cast<uint32_t>(std::lround(0xC8 * t)) << 16 |
                          static_cast<uint32_t>(std::lround(0x64 * t)) << 8;
    for (int y = 0; y < height; ++y) EXPECT_EQ(pixels[static_cast<size_t>(y * width + x)], want) << x << "," << y;
  }
  // Twice the size exactly: the whole factor's squares, no blending.
  std::vector<uint32_t> exact(4 * 2, 0xDEADu);
  PaintScaled(img, ScaleMode::kSmooth, palette, exact.data(), 4, 2, 4);
  EXPECT_EQ(exact, (std::vector<uint32_t>{palette[1], palette[1], palette[2], palette[2], palette[1], palette[1],
                                          palette[2], palette[2]}));
  // Whole asked: a whole factor, black around.
  std::vector<uint32_t> whole(static_cast<size_t>(width * height), 0xDEADu);
  PaintScaled(img, ScaleMode::kWhole, palette, whole.data(), width, height, width);
  // 2 x 1 at factor 2: columns 0..3 of rows 0 and 1; column 4 and row 2 black.
  EXPECT_EQ(whole[static_cast<size_t>(width + 1)], palette[1]);
  EXPECT_EQ(whole[static_cast<size_t>(width + 2)], palette[2]);
  EXPECT_EQ(whole[4], palette[0]);
  EXPECT_EQ(whole[static_cast<size_t>(2 * width + 1)], palette[0]);
}

}  // namespace
}  // namespace frontends
