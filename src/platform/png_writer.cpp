#include "platform/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "platform/whole_file.h"

namespace platform {

namespace {

constexpr int kMaxSide = 16384;

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// Packs the rows two pixels per byte, high nibble first, as a 4-bit PNG row wants them.
std::vector<png_byte> PackRows(const IndexedImage& img) {
  const size_t rowBytes = static_cast<size_t>((img.width + 1) / 2);
  std::vector<png_byte> packed(rowBytes * static_cast<size_t>(img.height), 0);
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* src = img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width);
    png_byte* dst = packed.data() + static_cast<size_t>(y) * rowBytes;
    const int pairs = img.width / 2;
    for (int x = 0; x < pairs; ++x) dst[x] = static_cast<png_byte>((src[2 * x] & 15) << 4 | (src[2 * x + 1] & 15));
    if (img.width % 2 != 0) dst[pairs] = static_cast<png_byte>((src[img.width - 1] & 15) << 4);
  }
  return packed;
}

// Runs libpng on prepared rows; kept apart so that nothing with a destructor lives across setjmp.
bool EncodeRows(int width, int height, std::vector<png_bytep>& rows, std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = png_color{kPalette[static_cast<size_t>(i)].r, kPalette[static_cast<size_t>(i)].g,
                           kPalette[static_cast<size_t>(i)].b};
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Run-length matching suits these pictures of long runs of one colour: three times faster than
  // the default strategy for an eye diagram, the same pixels, a few kilobytes more.
  png_set_compression_strategy(png, Z_RLE);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const IndexedImage& img, std::string& png) {
  png.clear();
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide ||
      img.pixels.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    return false;
  std::vector<png_byte> packed = PackRows(img);
  std::vector<png_bytep> rows(static_cast<size_t>(img.height));
  const size_t rowBytes = static_cast<size_t>((img.width + 1) / 2);
  for (int y = 0; y < img.height; ++y) rows[static_cast<size_t>(y)] = packed.data() + static_cast<size_t>(y) * rowBytes;
  if (EncodeRows(img.width, img.height, rows, png)) return true;
  png.clear();
  return false;
}

bool WritePng(const IndexedImage& img, const std::string& path) {
  std::string bytes;
  return EncodePng(img, bytes) && WriteWholeFile(path, bytes);
}

bool WriteScreenPng(const std::string& path) { return WritePng(ComposeCurrentScreen(), path); }

}  // namespace platform
