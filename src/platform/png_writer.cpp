#include "platform/png_writer.h"

#include "platform/crc32.h"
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
  AppendBigEndian32(out, Crc32(0, reinterpret_cast<const uint8_t*>(out.data() + lengthAt + 4), length + 4));
}

// What the PNG files a thread writes reuse from one to the next: the picture's rows and the file's
// bytes. Fresh memory for each would cost more than the encoding itself, every page of it found
// anew by the system.
struct PngScratch {
  PackedImage rows;
  std::string png;
};

PngScratch& Scratch() {
  thread_local PngScratch scratch;
  return scratch;
}

// The rows as the PNG stream holds them: a filter byte (None: the pixels as they are) before each.
constexpr size_t kFilterByte = 1;

// The PNG file of the picture whose rows are `rows` (packed after their filter byte).
bool EncodeRows(const PackedImage& rows, std::string& png) {
  png.clear();
  if (rows.width <= 0 || rows.height <= 0 || rows.width > kMaxSide || rows.height > kMaxSide || rows.lead != kFilterByte)
    return false;
  png.append(kSignature, 8);
  AppendChunk(png, "IHDR", [&](std::string& out) {
    AppendBigEndian32(out, static_cast<uint32_t>(rows.width));
    AppendBigEndian32(out, static_cast<uint32_t>(rows.height));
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
  AppendChunk(png, "IDAT", [&](std::string& out) { AppendPictureZlib(rows.bytes.data(), rows.bytes.size(), rows.Stride(), out); });
  AppendChunk(png, "IEND", [](std::string&) {});
  return true;
}

bool Encode(const IndexedImage& img, PackedImage& rows, std::string& png) {
  png.clear();
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide ||
      img.pixels.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    return false;
  rows.lead = kFilterByte;
  PackImage(img, rows);
  return EncodeRows(rows, png);
}

}  // namespace

bool EncodePng(const IndexedImage& img, std::string& png) {
  PackedImage rows;
  return Encode(img, rows, png);
}

bool WritePng(const IndexedImage& img, const std::string& path) {
  PngScratch& s = Scratch();
  return Encode(img, s.rows, s.png) && WriteWholeFile(path, s.png);
}

bool EncodeScreenPng(const Framebuffer& fb, const TextScreen& text, std::string& png) {
  PackedImage& rows = Scratch().rows;
  rows.lead = kFilterByte;
  ComposeScreenPackedInto(fb, text, rows);
  return EncodeRows(rows, png);
}

bool WriteScreenPng(const std::string& path) {
  PngScratch& s = Scratch();
  return EncodeScreenPng(Graphics(), Text(), s.png) && WriteWholeFile(path, s.png);
}

}  // namespace platform
