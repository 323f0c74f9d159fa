/*
 * Builds code page 437 bitmap fonts for a requested cell size and keeps the finished ones in a
 * cache. FontForCell starts from drawn glyphs, lays a console font of the right height over them,
 * scales in what is still missing from other heights, then fits the width. Console glyphs come
 * from built-in tables or from PSF files, which are read, parsed and rearranged by LoadPsfFont.
 * The loaded flag of a glyph steers the merging: a glyph without it counts as a hole that a later
 * source may fill. SetFontDirectories chooses the source and empties the cache.
 */
#include "platform/bitmap_font.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/built_in_font.h"
#include "platform/cp437.h"

namespace platform {

namespace {

// ASCII 32..126 in a 5 x 7 dot matrix, one byte per row from the top, bit 4 the leftmost dot.
const uint8_t kAscii5x7[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  //   !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // " #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // $ %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}, {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // & '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // ( )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // * +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // , -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // . /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 0 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 2 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 4 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 6 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 8 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // : ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // < =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // > ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}, {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // @ A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // B C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // D E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // F G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // H I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // J K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // L M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // N O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // P Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // R S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // T U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // V W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // X Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // Z [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}, {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // \ ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // ^ _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // ` a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}, {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // b c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}, {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // d e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}, {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // f g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // h i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}, {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // j k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // l m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // n o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}, {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // p q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}, {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // r s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}, {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // t u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // v w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}, {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // x y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}, {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // z {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // | }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},                                              // ~
};

// Arms of the box-drawing characters 0xB3..0xDA: up, down, left, right (0 none, 1 single, 2 double).
const uint8_t kBoxArms[40][4] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},
    {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},
    {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},
    {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

// Codes 0, 32 and 255 show nothing. DrawnFont leaves them without a hollow box, and LoadPsfFont
// clears them without looking for a glyph.
bool IsBlankCode(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// Only lights pixels and never clears them, so the glyph must start blank. In an 8 x 16 cell the
// centre is cx = 3, cy = 7: a single arm runs along that column or row, a double arm along the two
// lines beside it.
void DrawBoxGlyph(BitmapFont& f, uint8_t ch, const uint8_t arms[4]) {
  const int w = f.Width(), h = f.Height(), cx = (w - 1) / 2, cy = (h - 1) / 2;
  auto vertical = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) f.Set(ch, x, y, true);
  };
  auto horizontal = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) f.Set(ch, x, y, true);
  };
  // The middle pass (d = 0) draws the single arms, the outer passes (d = -1 and 1) the double
  // ones, so a character may mix both kinds.
  for (int d = -1; d <= 1; ++d) {
    const bool single = d == 0;
    auto drawn = [&](uint8_t arm) { return arm == (single ? 1 : 2) && (single || d != 0); };
    // A double arm runs one pixel past the centre so that it meets the outer line of a double arm
    // at right angles. For a double corner in an 8 x 16 cell, the vertical lines at x = 2 and 4
    // and the horizontal ones at y = 6 and 8 then close without a notch.
    if (drawn(arms[0])) vertical(cx + d, 0, cy + (single ? 0 : 1));
    if (drawn(arms[1])) vertical(cx + d, cy - (single ? 0 : 1), h - 1);
    if (drawn(arms[2])) horizontal(cy + d, 0, cx + (single ? 0 : 1));
    if (drawn(arms[3])) horizontal(cy + d, cx - (single ? 0 : 1), w - 1);
  }
}

// Writes both lit and dark pixels over the whole cell. The three shades light about a quarter, a
// half and three quarters of the pixels.
void DrawBlockGlyph(BitmapFont& f, uint8_t ch) {
  const int w = f.Width(), h = f.Height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool lit = false;
      switch (ch) {
        case 0xB0:
          lit = (x % 2 == 0) && (y % 2 == 0);
          break;
        case 0xB1:
          lit = (x + y) % 2 == 0;
          break;
        case 0xB2:
          lit = !((x % 2 == 1) && (y % 2 == 1));
          break;
        case 0xDB:
          lit = true;
          break;
        case 0xDC:
          // Uses the same h / 2 split as 0xDF, so the two halves fill the cell with no gap or
          // overlap. With an odd height the lower half gets the extra row: of 7 rows, 0..2 are
          // upper and 3..6 lower.
          lit = y >= h / 2;
          break;
        case 0xDD:
          lit = x < w / 2;
          break;
        case 0xDE:
          lit = x >= w / 2;
          break;
        case 0xDF:
          lit = y < h / 2;
          break;
        default:
          break;
      }
      f.Set(ch, x, y, lit);
    }
  }
}

void DrawHollowBox(BitmapFont& f, uint8_t ch) {
  const int w = f.Width(), h = f.Height();
  // An 8 x 16 cell gives x 1..5 and y 4..11, which leaves space between neighbouring boxes. The
  // max calls keep the far edge from falling before the near one in tiny cells, and Set drops what
  // still lies outside.
  const int x0 = 1, x1 = std::max(1, w - 3), y0 = h / 4, y1 = std::max(h / 4, h - 1 - h / 4);
  for (int x = x0; x <= x1; ++x) {
    f.Set(ch, x, y0, true);
    f.Set(ch, x, y1, true);
  }
  for (int y = y0; y <= y1; ++y) {
    f.Set(ch, x0, y, true);
    f.Set(ch, x1, y, true);
  }
}

// Unicode characters a console font may hold in place of the cp437 one.
char32_t Alternative(char32_t u) {
  switch (u) {
    case 0x00B5:
      return 0x03BC;  // micro sign -> Greek mu
    case 0x00DF:
      return 0x03B2;  // sharp s -> Greek beta
    case 0x2219:
      return 0x00B7;  // bullet operator -> middle dot
    case 0x03A9:
      return 0x2126;  // Omega -> ohm sign
    default:
      // Zero means there is no substitute; LoadPsfFont tests for it before searching a second
      // time.
      return 0;
  }
}

// zlib's gzread hands over a file without a gzip header unchanged, so one loop serves both kinds.
// The contents of bytes are usable only when the result is true.
bool ReadGzipOrPlain(const std::string& path, std::string& bytes) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char chunk[16384];
  int n = 0;
  // The limit of 8 MiB applies to the data after decompression, so it bounds the memory used
  // whatever the size of the file on disk.
  constexpr size_t kMaxFontBytes = 8u << 20;
  while ((n = gzread(f, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > kMaxFontBytes) break;
  }
  // n is 0 at the end of the file, negative after a read error, and still positive when the loop
  // stopped at the size limit. Only the first case succeeds.
  const bool ok = n == 0 && bytes.size() <= kMaxFontBytes;
  gzclose(f);
  return ok;
}

// Reads a little-endian value whatever the byte order of the machine. The caller must make sure
// that four bytes exist at `at`. The casts through uint8_t stop a signed char of 0x80 or more from
// spreading ones into the higher bytes.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// The glyphs of a parsed PSF file and, per glyph, the Unicode characters it shows.
struct PsfData {
  int width = 0, height = 0, count = 0;
  // Both count in bytes: glyph g starts at glyphAt + g * bytesPerGlyph from the beginning of the
  // file.
  size_t glyphAt = 0, bytesPerGlyph = 0;
  // Holds one list per glyph, sized even when the font has no table, so that LoadPsfFont can walk
  // it without a special case.
  std::vector<std::vector<char32_t>> unicode;
  bool hasTable = false;
};

// Recognises the version by its magic number and fills d, which means something only when the
// result is true. Success also promises that all the glyph bytes lie inside b, and LoadPsfFont
// indexes the data on that promise.
bool ParsePsf(const std::string& b, PsfData& d) {
  if (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0x36 && static_cast<uint8_t>(b[1]) == 0x04) {
    const uint8_t mode = static_cast<uint8_t>(b[2]);
    d.width = 8;
    d.height = static_cast<uint8_t>(b[3]);
    d.count = (mode & 1) ? 512 : 256;
    d.glyphAt = 4;
    d.bytesPerGlyph = static_cast<size_t>(d.height);
    d.hasTable = (mode & 6) != 0;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572u) {
    const uint32_t header = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16), charSize = Le32(b, 20);
    const uint32_t height = Le32(b, 24), width = Le32(b, 28);
    // These limits come before the casts to int and the size arithmetic below, so neither can
    // overflow. Rows take whole bytes: a glyph of 9 x 16 needs 2 bytes a row, so charSize must be
    // 32.
    if (header < 32 || header > b.size() || count == 0 || count > 65536 || width == 0 || width > 16 || height == 0 ||
        height > 32 || charSize != height * ((width + 7) / 8))
      return false;
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    d.count = static_cast<int>(count);
    d.glyphAt = header;
    d.bytesPerGlyph = charSize;
    d.hasTable = (flags & 1) != 0;
  } else {
    return false;
  }
  // Needed for version 1, whose height is a raw byte of 0..255 that has not been checked yet.
  if (d.height == 0 || d.height > 32) return false;
  // The Unicode table follows the last glyph. A version 1 font of 256 glyphs, 16 rows high, has it
  // at 4 + 16 * 256 = 4100. A file that ends exactly there is accepted; a shorter one has lost
  // glyph data.
  const size_t tableAt = d.glyphAt + d.bytesPerGlyph * static_cast<size_t>(d.count);
  if (tableAt > b.size()) return false;
  d.unicode.assign(static_cast<size_t>(d.count), {});
  if (!d.hasTable) return true;

  // The first byte is enough to tell the versions apart here, because the version 2 magic number
  // begins with 0x72 in the file.
  const bool v1 = static_cast<uint8_t>(b[0]) == 0x36;
  size_t pos = tableAt;
  for (int g = 0; g < d.count && pos < b.size(); ++g) {
    bool inSequence = false;
    while (pos < b.size()) {
      if (v1) {
        // A table cut short is no failure: the mappings read so far are kept, and characters
        // without one fall back to the drawn glyph.
        if (pos + 1 >= b.size()) return true;
        const unsigned u = static_cast<uint8_t>(b[pos]) | static_cast<unsigned>(static_cast<uint8_t>(b[pos + 1])) << 8;
        pos += 2;
        // 0xFFFF ends the list of this glyph. 0xFFFE starts sequences of several combined
        // characters, which are skipped up to that end because one code page byte stands for a
        // single character.
        if (u == 0xFFFF) break;
        if (u == 0xFFFE)
          inSequence = true;
        else if (!inSequence)
          d.unicode[static_cast<size_t>(g)].push_back(u);
      } else {
        const uint8_t c = static_cast<uint8_t>(b[pos]);
        if (c == 0xFF) {
          ++pos;
          break;
        }
        if (c == 0xFE) {
          inSequence = true;
          ++pos;
          continue;
        }
        // The bytes 0xFF and 0xFE never occur in UTF-8, so testing for them first cannot split a
        // character. The loop relies on DecodeUtf8 moving pos forward.
        const char32_t u = DecodeUtf8(b, pos);
        if (!inSequence) d.unicode[static_cast<size_t>(g)].push_back(u);
      }
    }
  }
  return true;
}

const std::vector<std::string> kSystemFontDirectories = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"};

struct FontCache {
  std::vector<std::string> dirs = kSystemFontDirectories;
  bool builtIn = true;  // the system's directories, whose fonts the build turned into tables
  // Keyed by cell width and height. A std::map leaves its elements in place when others are added,
  // which lets FontForCell hand out references.
  std::map<std::pair<int, int>, BitmapFont> fonts;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}


// The console font of `height` for the screen: the built-in table when the font directories are the
// system's, otherwise the best font of those directories.
bool ConsoleFont(int height, BitmapFont& out) {
  // With the system's directories, a height that has no table gives false and the font files are
  // not tried.
  const BuiltInFont* table = Cache().builtIn ? BuiltInConsoleFont(height) : nullptr;
  if (!table) return !Cache().builtIn && BestConsoleFont(height, out);
  out = BitmapFont(8, height);
  for (int ch = 0; ch < 256; ++ch) {
    const auto c = static_cast<uint8_t>(ch);
    // SetRow keeps the top 8 bits at this width, so the table rows must have their leftmost pixel
    // in bit 15.
    for (int y = 0; y < height; ++y) out.SetRow(c, y, table->rows[ch * height + y]);
    out.SetLoaded(c, table->loaded[ch]);
  }
  return true;
}

}  // namespace

// Loads all candidates first, then starts from the fullest and fills its holes from the rest.
// Files that cannot be read, or whose real size is not 8 x height whatever their name says, are
// passed over.
bool BestConsoleFont(int height, BitmapFont& out) {
  const std::string h = std::to_string(height);
  const std::string names[] = {"Uni2-VGA" + h + ".psf.gz",   "Lat15-VGA" + h + ".psf.gz",  "Uni1-VGA" + h + ".psf.gz",
                               "Uni2-Fixed" + h + ".psf.gz", "default8x" + h + ".psfu.gz", "default8x" + h + ".psf.gz"};
  std::vector<BitmapFont> found;
  for (const auto& dir : Cache().dirs) {
    for (const auto& name : names) {
      BitmapFont f;
      if (LoadPsfFont(dir + "/" + name, f) && f.Width() == 8 && f.Height() == height) found.push_back(std::move(f));
    }
  }
  if (found.empty()) return false;
  // max_element returns the first of equals, so a tie goes to the earlier directory, and within
  // one directory to the earlier name in the list.
  auto best = std::max_element(found.begin(), found.end(), [](const BitmapFont& x, const BitmapFont& y) {
    return x.LoadedGlyphs() < y.LoadedGlyphs();
  });
  out = *best;
  for (const BitmapFont& other : found) {
    for (int ch = 0; ch < 256; ++ch) {
      const auto c = static_cast<uint8_t>(ch);
      // Marking a copied glyph as loaded makes the first font that has it win. The best font is in
      // the list too, but adds nothing, since its loaded glyphs are already in out.
      if (out.Loaded(c) || !other.Loaded(c)) continue;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < 8; ++x) out.Set(c, x, y, other.Lit(c, x, y));
      out.SetLoaded(c, true);
    }
  }
  return true;
}

// Sizes out of range are clamped, so callers should read Width() and Height() back. rows_ is sized
// from the clamped height_, which works because height_ is declared before it.
BitmapFont::BitmapFont(int width, int height)
    : width_(std::clamp(width, 1, 16)),
      height_(std::clamp(height, 1, 32)),
      rows_(static_cast<size_t>(256 * height_), 0) {}

int BitmapFont::LoadedGlyphs() const { return static_cast<int>(std::count(loaded_.begin(), loaded_.end(), true)); }

// Glyphs lie one after another, height_ rows each: row 3 of 'A' (65) in a 16-row font is element
// 65 * 16 + 3 = 1043.
bool BitmapFont::Lit(uint8_t ch, int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return (rows_[static_cast<size_t>(ch * height_ + y)] >> (15 - x)) & 1;
}

void BitmapFont::SetRow(uint8_t ch, int y, uint16_t bits) {
  if (y < 0 || y >= height_) return;
  // Clears the bits beyond the width, as Rows() promises. For a width of 9 the shift is 7 and the
  // mask keeps 0xFF80.
  rows_[static_cast<size_t>(ch * height_ + y)] = static_cast<uint16_t>(bits & (0xFFFFu << (16 - width_)));
}

void BitmapFont::Set(uint8_t ch, int x, int y, bool lit) {
  // Pixels outside the cell are ignored, and the drawing functions depend on that when a cell is
  // too small for their shapes.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint16_t& row = rows_[static_cast<size_t>(ch * height_ + y)];
  const auto bit = static_cast<uint16_t>(1u << (15 - x));
  row = lit ? static_cast<uint16_t>(row | bit) : static_cast<uint16_t>(row & ~bit);
}

// Leaves the loaded flags false, so a console glyph can replace any of these shapes later.
BitmapFont DrawnFont(int width, int height) {
  BitmapFont f(width, height);
  const int w = f.Width(), h = f.Height();
  // The 5 x 7 letters sit in an 8 x 8 design (one column left, one row below), scaled to the cell.
  for (int ch = 33; ch <= 126; ++ch) {
    for (int y = 0; y < h; ++y) {
      // At 16 rows a design row covers two pixel rows, and rows 14 and 15 stay blank as line
      // spacing. At 14 rows, design row 3 gets only y = 6 while the other letter rows get two.
      const int sy = y * 8 / h;
      if (sy >= 7) continue;
      for (int x = 0; x < w; ++x) {
        const int sx = x * 8 / w - 1;
        if (sx >= 0 && sx < 5 && ((kAscii5x7[ch - 32][sy] >> (4 - sx)) & 1))
          f.Set(static_cast<uint8_t>(ch), x, y, true);
      }
    }
  }
  for (int ch = 0xB3; ch <= 0xDA; ++ch) DrawBoxGlyph(f, static_cast<uint8_t>(ch), kBoxArms[ch - 0xB3]);
  for (uint8_t ch : {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF}) DrawBlockGlyph(f, ch);
  // The range 0xB0..0xDF is complete after the two loops above, so the boxes go to the control
  // codes, 127 and the remaining upper codes.
  for (int ch = 1; ch < 256; ++ch) {
    const auto c = static_cast<uint8_t>(ch);
    if ((ch < 32 || ch > 126) && !IsBlankCode(c) && !(ch >= 0xB0 && ch <= 0xDF)) DrawHollowBox(f, c);
  }
  return f;
}

// Changes out only on success, because the font is built in a local object and moved at the end.
bool LoadPsfFont(const std::string& path, BitmapFont& out) {
  std::string bytes;
  if (!ReadGzipOrPlain(path, bytes)) return false;
  PsfData d;
  if (!ParsePsf(bytes, d)) return false;

  // Glyph index of each Unicode character of the font.
  std::map<char32_t, int> glyphOf;
  for (int g = 0; g < d.count; ++g) {
    // emplace keeps the existing entry, so when several glyphs claim a character the one with the
    // lowest index wins.
    for (char32_t u : d.unicode[static_cast<size_t>(g)]) glyphOf.emplace(u, g);
  }
  // Starting from the drawn font gives a shape to characters the file lacks. ParsePsf has already
  // limited the size, so the constructor does not change it and the loops below match the cell.
  BitmapFont font = DrawnFont(d.width, d.height);
  const size_t rowBytes = static_cast<size_t>((d.width + 7) / 8);
  for (int ch = 0; ch < 256; ++ch) {
    const auto c = static_cast<uint8_t>(ch);
    // -1 means the font has no such glyph, -2 means a blank to be cleared, and 0 or more is an
    // index into the file.
    int g = -1;
    if (IsBlankCode(c)) {
      // Blanks are marked as loaded even if the file lacks them, so they are not taken for holes
      // when fonts are merged.
      g = -2;
    } else if (!d.hasTable) {
      g = ch < d.count ? ch : -1;
    } else {
      const char32_t u = Cp437ToUnicode(c);
      auto it = glyphOf.find(u);
      if (it == glyphOf.end() && Alternative(u)) it = glyphOf.find(Alternative(u));
      if (it != glyphOf.end()) g = it->second;
    }
    if (g == -1) continue;  // keep the drawn glyph
    font.SetLoaded(c, true);
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        bool lit = false;
        if (g >= 0) {
          // The leftmost pixel is the top bit of a byte. In a 9 x 16 font, pixel x = 8 in row 3 of
          // glyph 2 lies at glyphAt + 2 * 32 + 3 * 2 + 1 = glyphAt + 71, in bit 7.
          const size_t at = d.glyphAt + static_cast<size_t>(g) * d.bytesPerGlyph + static_cast<size_t>(y) * rowBytes +
                            static_cast<size_t>(x / 8);
          lit = (static_cast<uint8_t>(bytes[at]) >> (7 - x % 8)) & 1;
        }
        // Writes dark pixels as well, since the drawn glyph is still underneath.
        font.Set(c, x, y, lit);
      }
    }
  }
  out = std::move(font);
  return true;
}

BitmapFont WidenToNine(const BitmapFont& font) {
  BitmapFont wide(9, font.Height());
  for (int ch = 0; ch < 256; ++ch) {
    const auto c = static_cast<uint8_t>(ch);
    for (int y = 0; y < font.Height(); ++y) {
      for (int x = 0; x < 8; ++x) wide.Set(c, x, y, font.Lit(c, x, y));
      // A horizontal line (0xC4) thus reaches the next cell and a full block (0xDB) stays solid,
      // whereas a letter touching column 8 is not smeared.
      wide.Set(c, 8, y, ch >= 0xC0 && ch <= 0xDF && font.Lit(c, 7, y));
    }
    wide.SetLoaded(c, font.Loaded(c));
  }
  return wide;
}

namespace {

// Glyph `c` of `font` scaled to the size of `scaled`, into it.
void ScaleGlyph(const BitmapFont& font, uint8_t c, BitmapFont& scaled) {
  // Walks the target pixels and looks up the source of each, so no gaps appear when enlarging and
  // old pixels are overwritten. From 8 to 16 rows each source row is doubled; from 16 to 14, rows
  // 7 and 15 are dropped.
  for (int y = 0; y < scaled.Height(); ++y) {
    for (int x = 0; x < scaled.Width(); ++x)
      scaled.Set(c, x, y, font.Lit(c, x * font.Width() / scaled.Width(), y * font.Height() / scaled.Height()));
  }
  scaled.SetLoaded(c, font.Loaded(c));
}

}  // namespace

// Carries the loaded flags over with the shapes, so the result can still be merged by them.
BitmapFont ScaleFont(const BitmapFont& font, int width, int height) {
  BitmapFont scaled(width, height);
  for (int ch = 0; ch < 256; ++ch) ScaleGlyph(font, static_cast<uint8_t>(ch), scaled);
  return scaled;
}

const BitmapFont& FontForCell(int cellWidth, int cellHeight) {
  auto& fonts = Cache().fonts;
  const auto key = std::make_pair(cellWidth, cellHeight);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;

  // The console font of the cell's height, its missing glyphs scaled from the other heights.
  BitmapFont font = DrawnFont(8, cellHeight);
  BitmapFont exact;
  if (ConsoleFont(cellHeight, exact)) font = exact;
  // ScaleGlyph sets the loaded flag, so the first height that has a glyph settles it: 16 before 14
  // before 8.
  for (int other : {16, 14, 8}) {
    BitmapFont f;
    if (other == cellHeight || !ConsoleFont(other, f)) continue;
    // Only the glyphs still missing are scaled, straight into the font.
    for (int ch = 0; ch < 256; ++ch) {
      const auto c = static_cast<uint8_t>(ch);
      if (!font.Loaded(c) && f.Loaded(c)) ScaleGlyph(f, c, font);
    }
  }
  // Nine columns are made by adding one, because scaling 8 to 9 would double a column inside the
  // letters. Other widths are scaled. This comes last, since the merging above works on 8-pixel
  // glyphs.
  if (cellWidth == 9 && font.Width() == 8)
    font = WidenToNine(font);
  else if (font.Width() != cellWidth)
    font = ScaleFont(font, cellWidth, cellHeight);
  // The reference stays valid while other cell sizes are added, until SetFontDirectories clears
  // the map.
  return fonts.emplace(key, std::move(font)).first->second;
}

// Destroys the cached fonts, so references obtained from FontForCell must be fetched again
// afterwards.
void SetFontDirectories(const std::vector<std::string>& dirs) {
  Cache().dirs = dirs;
  // The comparison includes the order: the same two directories the other way round count as
  // custom ones, and their files are read.
  Cache().builtIn = dirs == kSystemFontDirectories;
  Cache().fonts.clear();
}

}  // namespace platform
