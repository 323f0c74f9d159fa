/*
 * Turns a picture into sixel text, band by band. Each band is scanned once for the colours in it,
 * then once more per colour found, to build a six-bit mask for each column and write the masks as
 * runs. A pixel sets a bit in one colour's mask only, so the colours of a band can be drawn over
 * each other in any order.
 */
#include "platform/sixel.h"

#include <array>

namespace platform {

namespace {

// Appends `count` copies of the sixel character `c`, run-length encoded from 4 on.
void AppendRun(std::string& out, char c, int count) {
  // Three copies are as short written out as "!3" and the character; four save a byte.
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<size_t>(count), c);
  }
}

// Adding 127 rounds to the nearest percent: 170 gives 17127 / 255 = 67, where plain division gives
// 66.
int Percent(uint8_t v) { return (v * 100 + 127) / 255; }

}  // namespace

std::string EncodeSixel(const IndexedImage& img) {
  if (img.width <= 0 || img.height <= 0) return "";
  std::string out = "\x1bP0;0;0q\"1;1;" + std::to_string(img.width) + ";" + std::to_string(img.height);
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = kPalette[static_cast<size_t>(i)];
    out += "#" + std::to_string(i) + ";2;" + std::to_string(Percent(c.r)) + ";" + std::to_string(Percent(c.g)) + ";" +
           std::to_string(Percent(c.b));
  }
  std::vector<uint8_t> bits(static_cast<size_t>(img.width));
  for (int top = 0; top < img.height; top += 6) {
    std::array<bool, 16> present{};
    for (int y = top; y < top + 6 && y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) present[img.At(x, y) & 15] = true;
    }
    bool firstColour = true;
    for (int colour = 0; colour < 16; ++colour) {
      if (!present[static_cast<size_t>(colour)]) continue;
      int last = -1;  // last column with a pixel of this colour
      for (int x = 0; x < img.width; ++x) {
        uint8_t b = 0;
        for (int k = 0; k < 6 && top + k < img.height; ++k) {
          if ((img.At(x, top + k) & 15) == colour) b = static_cast<uint8_t>(b | (1 << k));
        }
        bits[static_cast<size_t>(x)] = b;
        if (b) last = x;
      }
      // Back to the band's left edge, so this colour overlays the ones before.
      if (!firstColour) out += '$';
      firstColour = false;
      out += "#" + std::to_string(colour);
      for (int x = 0; x <= last;) {
        int run = 1;
        while (x + run <= last && bits[static_cast<size_t>(x + run)] == bits[static_cast<size_t>(x)]) ++run;
        // Bit 0 is the top row: rows 0 and 2 set give 5, so 63 + 5 = 68, 'D'.
        AppendRun(out, static_cast<char>(63 + bits[static_cast<size_t>(x)]), run);
        x += run;
      }
    }
    out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform
