// The console fonts of the build machine, turned into tables when the program is built, so that a
// start reads and decompresses no font file.
#pragma once
#include <cstdint>

namespace platform {

// One font: 256 glyphs of `height` rows, 8 pixels wide (bit 15 of a row is the leftmost pixel), and
// which glyphs came from a console font file.
struct BuiltInFont {
  int height;
  const uint16_t* rows;  // 256 * height
  const bool* loaded;    // 256
};

// The built-in font of `height` (8, 14 or 16), or nullptr when the build machine had none.
const BuiltInFont* BuiltInConsoleFont(int height);

}  // namespace platform
