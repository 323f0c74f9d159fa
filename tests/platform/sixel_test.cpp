/*
 * Compares the encoder's output, byte for byte, with sixel text worked out by hand. A data
 * character is 63 plus a six-bit column mask whose bit 0 is the top row, so `~` (126) is a full
 * column and `@` (64) the top pixel alone. Within a band the colours are drawn in separate passes:
 * `$` returns to the left edge for the next one and `-` ends the band.
 */
#include "platform/sixel.h"

#include <gtest/gtest.h>

namespace {

using platform::IndexedImage;

IndexedImage Picture(int w, int h, uint8_t colour) {
  IndexedImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), colour);
  return img;
}

const std::string kPaletteText =
    "#0;2;0;0;0#1;2;0;0;67#2;2;0;67;0#3;2;0;67;67#4;2;67;0;0#5;2;67;0;67#6;2;67;33;0#7;2;67;67;67"
    "#8;2;33;33;33#9;2;33;33;100#10;2;33;100;33#11;2;33;100;100#12;2;100;33;33#13;2;100;33;100"
    "#14;2;100;100;33#15;2;100;100;100";

TEST(Sixel, FramesThePictureWithHeaderPaletteAndTerminator) {
  const std::string s = platform::EncodeSixel(Picture(8, 6, 15));
  EXPECT_EQ(s, "\x1bP0;0;0q\"1;1;8;6" + kPaletteText + "#15!8~-\x1b\\");
}

TEST(Sixel, BandsColoursAndRunsAreEncoded) {
  struct Case {
    const char* name;
    IndexedImage img;
    const char* data;  // what follows the palette, before the terminator
  };
  // Colour 4 gives B (63+3) in column 0 and A (63+2) in column 3, where colour 0 keeps only the
  // top pixel, @.
  IndexedImage two = Picture(5, 2, 0);   // two rows: a band of bits 0..1
  two.pixels[0] = 4;                     // (0,0)
  two.pixels[5 + 0] = 4;                 // (0,1)
  two.pixels[5 + 3] = 4;                 // (3,1)
  IndexedImage tall = Picture(3, 8, 1);  // two bands, the second with two rows
  tall.pixels[7 * 3 + 2] = 2;            // (2,7): bit 1 of the second band
  const Case cases[] = {
      {"three equal columns are not run-length encoded", Picture(3, 1, 2), "#2@@@-"},
      {"four are", Picture(4, 1, 2), "#2!4@-"},
      // Colour 0 covers what colour 4 leaves; trailing empty columns are dropped.
      {"two colours in a band", two, "#0?BB@B$#4B??A-"},
      {"a second band", tall, "#1~~~-#1BB@$#2??A-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string s = platform::EncodeSixel(c.img);
    const std::string head =
        "\x1bP0;0;0q\"1;1;" + std::to_string(c.img.width) + ";" + std::to_string(c.img.height) + kPaletteText;
    // ASSERT, because substr(head.size()) below throws when the output is shorter than head.
    ASSERT_EQ(s.substr(0, head.size()), head);
    EXPECT_EQ(s.substr(head.size()), std::string(c.data) + "\x1b\\");
  }
}

TEST(Sixel, AnEmptyPictureGivesNothing) { EXPECT_EQ(platform::EncodeSixel(IndexedImage{}), ""); }

}  // namespace
