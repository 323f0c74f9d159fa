/*
 * Checks PNG output by decoding it again with libpng and comparing pixels with the palette.
 * Pictures built in memory go through EncodePng straight to Decode, while the current screen goes
 * through WriteScreenPng to a file that ReadFile loads for the same Decode. The fixture owns that
 * file's name and removes the file after each test. The screen cases draw on the shared
 * framebuffer and text screen, so each sets its mode before drawing.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/framebuffer.h"
#include "platform/graphics_fixture.h"
#include "platform/text_screen.h"

namespace {

using platform::IndexedImage;
using platform::kPalette;
using platform::Rgb;

// A PNG decoded back to RGB by libpng.
struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows are packed without padding, three bytes a pixel: at width 17, pixel (2, 1) starts at byte
  // 3 * (17 + 2) = 57. There is no bounds check, so x and y must lie inside the picture.
  Rgb At(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Decoded Decode(const std::string& png) {
  Decoded d;
  png_image image{};
  // libpng rejects a png_image whose version is not set; its other fields must start at zero.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, the layout At counts on.
  d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) != 0;
  return d;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PngWriterTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The process id keeps test processes running side by side off each other's file.
    path_ = "/tmp/telvanor_png_test_" + std::to_string(getpid()) + ".png";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    GraphicsFixture::TearDown();
  }
  std::string path_;
};

TEST_F(PngWriterTest, EncodesEveryPaletteColourAtItsPixel) {
  // Odd widths check the packing of two pixels per byte; 75 also packs 64 pixels at a time and
  // then the rest, 127 64, then 32, then the rest. Only the low four bits of a pixel count.
  for (const int width : {17, 75, 127}) {
    SCOPED_TRACE(width);
    // The high bits vary with x to show they are ignored: (4, 2) gives 14 + 16 = 30, and 30 & 15
    // is colour 14.
    const auto value = [](int x, int y) { return static_cast<uint8_t>((x + 5 * y) % 16 + 16 * (x % 3)); };
    IndexedImage img;
    img.width = width;
    img.height = 3;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) img.pixels.push_back(value(x, y));
    std::string png;
    ASSERT_TRUE(platform::EncodePng(img, png));
    Decoded d = Decode(png);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, width);
    ASSERT_EQ(d.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) EXPECT_EQ(d.At(x, y), kPalette[value(x, y) & 15u]) << x << "," << y;
  }
}

TEST_F(PngWriterTest, RefusesEmptyOrInconsistentPictures) {
  IndexedImage empty;
  // Old content shows that a refused picture also clears the output.
  std::string png = "old";
  EXPECT_FALSE(platform::EncodePng(empty, png));
  EXPECT_TRUE(png.empty());
  IndexedImage shortPixels;
  shortPixels.width = 4;
  shortPixels.height = 4;
  // One short of the 4 * 4 = 16 pixels the size calls for.
  shortPixels.pixels.assign(15, 1);
  EXPECT_FALSE(platform::EncodePng(shortPixels, png));
  IndexedImage ok;
  ok.width = ok.height = 2;
  ok.pixels.assign(4, 1);
  // The picture is valid, so only the missing directory can make this fail.
  EXPECT_FALSE(platform::WritePng(ok, "/nonexistent_dir_telvanor/x.png"));
}

TEST_F(PngWriterTest, WritesTheCurrentScreenGraphicsWithTextOrText) {
  struct Probe {
    int x, y, colour;
  };
  struct Case {
    const char* name;
    void (*draw)();
    int width, height;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"graphics mode 2 with a text cell",
       [] {
         platform::Framebuffer& g = platform::Graphics();
         g.SetMode(2);  // 640 x 200, 8 x 8 cells
         g.Line(0, 100, 639, 100, 14);
         g.PSet(600, 150, 12);
         platform::Text().Put(1, 1, platform::Cell{0xDB, 10, 0});  // full block: pixels 0..7 x 0..7
       },
       640,
       200,
       {{320, 100, 14}, {320, 101, 0}, {600, 150, 12}, {0, 0, 10}, {7, 7, 10}, {8, 0, 0}}},
      {"text mode",
       [] {
         platform::Graphics().SetMode(0);
         platform::Text().Put(2, 3, platform::Cell{' ', 7, 1});      // blue blank: pixels 16..23 x 16..31
         // Column 80 starts at x = 79 * 8 = 632 and row 25 at y = 24 * 16 = 384.
         platform::Text().Put(25, 80, platform::Cell{0xDB, 15, 0});  // white block in the last cell
       },
       640,
       400,
       {{16, 16, 1}, {23, 31, 1}, {24, 16, 0}, {639, 399, 15}, {632, 384, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.draw();
    ASSERT_TRUE(platform::WriteScreenPng(path_));
    Decoded d = Decode(ReadFile(path_));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    for (const Probe& p : c.probes)
      EXPECT_EQ(d.At(p.x, p.y), kPalette[static_cast<size_t>(p.colour)]) << p.x << "," << p.y;
  }
}

}  // namespace
