// A PNG file decoded to RGB by libpng, for tests that compare pictures pixel by pixel.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows are packed without padding, three bytes a pixel: in a picture 10 wide, (2, 1) starts at
  // byte 36. x and y must lie inside the picture.
  platform::Rgb At(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    return platform::Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// `ok` stays false when either the header or the pixels cannot be read.
inline DecodedPng DecodePngFile(const std::string& path) {
  DecodedPng d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
  // Set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) != 0;
  return d;
}
