#include "platform/png_writer.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/picture_deflate.h"
#include "platform/whole_file.h"

namespace platform {

namespace {

constexpr int kMaxSide = 16384;
constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

// Appends a chunk of `type` whose data `fill` appends (its length and CRC written around it).
template <typename Fill>
void AppendChunk(std::string& out, const char* type, Fill fill) {
  const size_t lengthAt = out.size();
  AppendBigEndian32(out, 0);
  out.append(type, 4);
  fill(out);
  const size_t length = out.size() - lengthAt - 8;
  for (int k = 0; k < 4; ++k) out[lengthAt + static_cast<size_t>(k)] = static_cast<char>((length >> (24 - 8 * k)) & 0xFF);
  const auto* typeAndData = reinterpret_cast<const Bytef*>(out.data() + lengthAt + 4);
  AppendBigEndian32(out, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(length + 4))));
}

// The rows as the PNG stream holds them, into `rows`: a filter byte (None), then two pixels a byte,
// high nibble first.
void PackRows(const IndexedImage& img, std::vector<uint8_t>& rows) {
  const size_t rowBytes = static_cast<size_t>((img.width + 1) / 2), stride = rowBytes + 1;
  rows.resize(stride * static_cast<size_t>(img.height));
  const size_t pairs = static_cast<size_t>(img.width / 2);
  for (size_t y = 0; y < static_cast<size_t>(img.height); ++y) {
    const uint8_t* src = img.pixels.data() + y * static_cast<size_t>(img.width);
    uint8_t* dst = rows.data() + y * stride;
    dst[0] = 0;  // filter type None: the pixels as they are
    ++dst;
    size_t x = 0;
#if defined(__SSE2__)
    // 32 pixels at a time: in each 16-bit lane the first pixel of a pair is the low byte.
    const __m128i nibble = _mm_set1_epi16(0x0F);
    const auto pack = [&](__m128i v) {
      return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, nibble), 4), _mm_and_si128(_mm_srli_epi16(v, 8), nibble));
    };
    for (; x + 16 <= pairs; x += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(pack(a), pack(b)));
    }
#endif
    for (; x < pairs; ++x) dst[x] = static_cast<uint8_t>((src[2 * x] & 15) << 4 | (src[2 * x + 1] & 15));
    if (img.width % 2 != 0) dst[pairs] = static_cast<uint8_t>((src[img.width - 1] & 15) << 4);
  }
}

// What the PNG files a thread writes reuse from one to the next: the screen composed, its rows and
// the file's bytes. Fresh memory for each would cost more than the encoding itself, every page of
// it found anew by the system.
struct PngScratch {
  IndexedImage screen;
  std::vector<uint8_t> rows;
  std::string png;
};

PngScratch& Scratch() {
  thread_local PngScratch scratch;
  return scratch;
}

bool Encode(const IndexedImage& img, std::vector<uint8_t>& rows, std::string& png) {
  png.clear();
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide ||
      img.pixels.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    return false;
  PackRows(img, rows);
  png.append(kSignature, 8);
  AppendChunk(png, "IHDR", [&](std::string& out) {
    AppendBigEndian32(out, static_cast<uint32_t>(img.width));
    AppendBigEndian32(out, static_cast<uint32_t>(img.height));
    out += '\x04';  // 4 bits a pixel
    out += '\x03';  // palette colours
    out.append(3, '\0');  // deflate, adaptive filters, no interlace
  });
  AppendChunk(png, "PLTE", [&](std::string& out) {
    for (const Rgb& c : kPalette) {
      out += static_cast<char>(c.r);
      out += static_cast<char>(c.g);
      out += static_cast<char>(c.b);
    }
  });
  AppendChunk(png, "IDAT", [&](std::string& out) {
    AppendPictureZlib(rows.data(), rows.size(), static_cast<size_t>((img.width + 1) / 2) + 1, out);
  });
  AppendChunk(png, "IEND", [](std::string&) {});
  return true;
}

}  // namespace

bool EncodePng(const IndexedImage& img, std::string& png) {
  std::vector<uint8_t> rows;
  return Encode(img, rows, png);
}

bool WritePng(const IndexedImage& img, const std::string& path) {
  PngScratch& s = Scratch();
  return Encode(img, s.rows, s.png) && WriteWholeFile(path, s.png);
}

bool WriteScreenPng(const std::string& path) {
  PngScratch& s = Scratch();
  ComposeScreenInto(Graphics(), Text(), s.screen);
  return WritePng(s.screen, path);
}

}  // namespace platform
