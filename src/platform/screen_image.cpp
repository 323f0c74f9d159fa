#include "platform/screen_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bitmap_font.h"

namespace platform {

namespace {

bool IsBlankCell(const Cell& c) { return c.ch == ' ' || c.ch == 0 || c.ch == 255; }

constexpr uint32_t kEveryNibble = 0x11111111u;

// How a text cell paints its pixels: a lit glyph pixel takes the foreground, an unlit one the
// background when the cell paints it, else keeps the picture's pixel under it.
struct CellPaint {
  uint8_t fg = 0, bg = 0;
  bool paintBack = false;
  uint8_t Pixel(bool lit, uint8_t under) const { return lit ? fg : paintBack ? bg : under; }
  // The same for 8 pixels packed in 4 bytes: `lit` has 0xF in the nibble of each lit pixel.
  uint32_t Packed(uint32_t lit, uint32_t under) const {
    const uint32_t back = paintBack ? bg * kEveryNibble : under;
    return (fg * kEveryNibble & lit) | (back & ~lit);
  }
};

// For each row of 8 glyph pixels (bit 7 the leftmost), its 4 packed bytes with 0xF in the nibble
// of each lit pixel, read as one word from memory.
std::array<uint32_t, 256> MakeLitNibbles() {
  std::array<uint32_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    uint8_t bytes[4] = {};
    for (unsigned x = 0; x < 8; ++x)
      if ((bits >> (7 - x)) & 1u) bytes[x / 2] = static_cast<uint8_t>(bytes[x / 2] | (x % 2 == 0 ? 0xF0 : 0x0F));
    std::memcpy(&table[bits], bytes, 4);
  }
  return table;
}
const std::array<uint32_t, 256> kLitNibbles = MakeLitNibbles();

// Pixel pairs packed into bytes, the first of a pair in the high nibble: the `pairs` bytes at `dst`
// from the 2 * pairs pixels at `src`. Returns how many it packed, the rest left to the caller.
using PackPairs = size_t (*)(const uint8_t* src, uint8_t* dst, size_t pairs);

size_t PackPairsPlainly(const uint8_t* src, uint8_t* dst, size_t pairs) {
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
  return pairs;
}

#if defined(__x86_64__) && defined(__GNUC__)
// 64 pixels at a time: each pair's first pixel times 16 plus its second in one multiply-add, the
// two 128-bit halves' bytes put back in order after packing.
__attribute__((target("avx2"))) size_t PackPairsAvx2(const uint8_t* src, uint8_t* dst, size_t pairs) {
  const __m256i nibble = _mm256_set1_epi8(0x0F), weights = _mm256_set1_epi16(0x0110);
  size_t x = 0;
  for (; x + 32 <= pairs; x += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x + 32));
    const __m256i packed = _mm256_packus_epi16(_mm256_maddubs_epi16(_mm256_and_si256(a, nibble), weights),
                                               _mm256_maddubs_epi16(_mm256_and_si256(b, nibble), weights));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  return x;
}
#endif

PackPairs FastestPackPairs() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return PackPairsAvx2;
#endif
  return PackPairsPlainly;
}

// The rows of `pixels` (width x height, row by row) packed into `out` after each row's lead.
void PackPixels(const uint8_t* pixels, int width, int height, PackedImage& out) {
  static const PackPairs packPairs = FastestPackPairs();
  out.width = width;
  out.height = height;
  const size_t stride = out.Stride(), lead = out.lead, pairs = static_cast<size_t>(width / 2);
  out.bytes.resize(stride * static_cast<size_t>(height));
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t* src = pixels + y * static_cast<size_t>(width);
    uint8_t* dst = out.bytes.data() + y * stride;
    std::fill_n(dst, lead, 0);
    dst += lead;
    const size_t done = packPairs(src, dst, pairs);
    PackPairsPlainly(src + 2 * done, dst + done, pairs - done);
    if (width % 2 != 0) dst[pairs] = static_cast<uint8_t>((src[width - 1] & 15) << 4);
  }
}

// A picture of a byte a pixel being composed.
class PixelCanvas {
 public:
  explicit PixelCanvas(IndexedImage& img) : img_(img) {}
  int Width() const { return img_.width; }
  int Height() const { return img_.height; }
  // A picture of width x height: a copy of `pixels`, or colour 0 everywhere without them.
  void Start(int width, int height, const std::vector<uint8_t>* pixels) {
    img_.width = width;
    img_.height = height;
    if (pixels != nullptr)
      img_.pixels = *pixels;
    else
      img_.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  // Paints pixels x0 + xBegin .. x0 + xEnd - 1 of row y (all on the picture); bit 15 - x of
  // `bits` tells whether pixel x0 + x is lit.
  void PaintRow(int y, int x0, int xBegin, int xEnd, unsigned bits, CellPaint paint) {
    uint8_t* line = img_.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(img_.width) + x0;
    for (int x = xBegin; x < xEnd; ++x) line[x] = paint.Pixel(((bits >> (15 - x)) & 1u) != 0, line[x]);
  }

 private:
  IndexedImage& img_;
};

// A packed picture being composed: the same pixels as a PixelCanvas, two a byte.
class PackedCanvas {
 public:
  explicit PackedCanvas(PackedImage& img) : img_(img) {}
  int Width() const { return img_.width; }
  int Height() const { return img_.height; }
  void Start(int width, int height, const std::vector<uint8_t>* pixels) {
    if (pixels != nullptr) {
      PackPixels(pixels->data(), width, height, img_);
    } else {
      img_.width = width;
      img_.height = height;
      img_.bytes.assign(img_.Stride() * static_cast<size_t>(height), 0);
    }
  }
  void PaintRow(int y, int x0, int xBegin, int xEnd, unsigned bits, CellPaint paint) {
    uint8_t* line = img_.bytes.data() + static_cast<size_t>(y) * img_.Stride() + img_.lead;
    if (xBegin == 0 && xEnd == 8 && x0 % 8 == 0) {
      // A whole cell 8 pixels wide on a cell boundary: 4 bytes at once.
      uint8_t* at = line + x0 / 2;
      uint32_t under;
      std::memcpy(&under, at, 4);
      const uint32_t painted = paint.Packed(kLitNibbles[(bits >> 8) & 0xFFu], under);
      std::memcpy(at, &painted, 4);
      return;
    }
    for (int x = xBegin; x < xEnd; ++x) {
      uint8_t& pair = line[(x0 + x) / 2];
      const unsigned shift = (x0 + x) % 2 == 0 ? 4 : 0;
      const uint8_t p = paint.Pixel(((bits >> (15 - x)) & 1u) != 0, static_cast<uint8_t>((pair >> shift) & 15u));
      pair = static_cast<uint8_t>((pair & ~(15u << shift)) | static_cast<unsigned>(p) << shift);
    }
  }

 private:
  PackedImage& img_;
};

// Draws one text cell with its top-left pixel at (x0, y0); `opaque` paints a black background too,
// `hidden` leaves the glyph out (blinking text in its hidden phase).
template <typename Canvas>
void DrawCell(Canvas& canvas, const BitmapFont& font, const Cell& cell, int x0, int y0, bool opaque, bool hidden) {
  const auto bg = static_cast<uint8_t>(cell.bg & 7);
  const CellPaint paint{static_cast<uint8_t>(cell.fg & 15), bg, opaque || bg != 0};
  const int xBegin = std::max(0, -x0), xEnd = std::min(font.Width(), canvas.Width() - x0);
  const int yBegin = std::max(0, -y0), yEnd = std::min(font.Height(), canvas.Height() - y0);
  const uint16_t* rows = font.Rows(cell.ch);
  for (int y = yBegin; y < yEnd; ++y) canvas.PaintRow(y0 + y, x0, xBegin, xEnd, hidden ? 0u : rows[y], paint);
}

// The text cursor over the cell it stands on, in the cell's foreground colour.
template <typename Canvas>
void DrawCursor(Canvas& canvas, const TextScreen& text, int cellWidth, int cellHeight) {
  const int row = text.CursorRow(), col = text.CursorCol();
  if (!text.CursorVisible() || row < 1 || row > text.Rows() || col < 1 || col > TextScreen::kCols) return;
  const auto fg = static_cast<uint8_t>(text.At(row, col).fg & 15);
  const CellPaint paint{fg, fg, true};
  for (int y = kCursorFirstLine; y <= kCursorLastLine && y < cellHeight; ++y)
    canvas.PaintRow((row - 1) * cellHeight + y, (col - 1) * cellWidth, 0, cellWidth, 0xFFFFu, paint);
}

template <typename Canvas>
void Compose(const Framebuffer& fb, const TextScreen& text, ScreenLook look, Canvas& canvas) {
  if (fb.IsGraphics()) {
    canvas.Start(fb.Width(), fb.Height(), &fb.Pixels());
    const BitmapFont& font = FontForCell(fb.CellWidth(), fb.CellHeight());
    for (int r = 1; r <= text.Rows(); ++r) {
      const Cell* cells = text.RowCells(r);
      // Past its written length a row holds blanks only.
      for (int c = 1; c <= text.WrittenLength(r); ++c)
        if (!IsBlankCell(cells[c - 1]))
          DrawCell(canvas, font, cells[c - 1], (c - 1) * fb.CellWidth(), (r - 1) * fb.CellHeight(), false, false);
    }
    return;
  }
  const BitmapFont& font = FontForCell(8, 16);
  canvas.Start(TextScreen::kCols * font.Width(), text.Rows() * font.Height(), nullptr);
  for (int r = 1; r <= text.Rows(); ++r) {
    const Cell* cells = text.RowCells(r);
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = cells[c - 1];
      DrawCell(canvas, font, cell, (c - 1) * font.Width(), (r - 1) * font.Height(), true,
               look.blinkHidden && cell.fg >= 16);
    }
  }
  if (look.cursorShown) DrawCursor(canvas, text, font.Width(), font.Height());
}

}  // namespace

void ComposeScreenInto(const Framebuffer& fb, const TextScreen& text, IndexedImage& img, ScreenLook look) {
  PixelCanvas canvas(img);
  Compose(fb, text, look, canvas);
}

IndexedImage ComposeScreen(const Framebuffer& fb, const TextScreen& text, ScreenLook look) {
  IndexedImage img;
  ComposeScreenInto(fb, text, img, look);
  return img;
}

IndexedImage ComposeCurrentScreen() { return ComposeScreen(Graphics(), Text()); }

void PackImage(const IndexedImage& img, PackedImage& out) { PackPixels(img.pixels.data(), img.width, img.height, out); }

void ComposeScreenPackedInto(const Framebuffer& fb, const TextScreen& text, PackedImage& out, ScreenLook look) {
  PackedCanvas canvas(out);
  Compose(fb, text, look, canvas);
}

}  // namespace platform
