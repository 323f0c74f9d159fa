#include "frontends/terminal/terminal_palette.h"

#include <cstddef>

#include "platform/framebuffer.h"

namespace frontends {

namespace {

// ANSI numbering (black, red, green, yellow, blue, magenta, cyan, white) of the PC's dark colours
// (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Square(int v) { return v * v; }

// The xterm-256 colour (cube 16..231 or grey ramp 232..255) nearest to `c`.
int NearestXterm(const platform::Rgb& c) {
  static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const auto nearestLevel = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (Square(kLevels[i] - v) < Square(kLevels[best] - v)) best = i;
    return best;
  };
  int r = nearestLevel(c.r), g = nearestLevel(c.g), b = nearestLevel(c.b);
  int cubeDist = Square(kLevels[r] - c.r) + Square(kLevels[g] - c.g) + Square(kLevels[b] - c.b);
  int best = 16 + 36 * r + 6 * g + b;
  for (int i = 0; i < 24; ++i) {
    int grey = 8 + 10 * i;
    int d = Square(grey - c.r) + Square(grey - c.g) + Square(grey - c.b);
    if (d < cubeDist) {
      cubeDist = d;
      best = 232 + i;
    }
  }
  return best;
}

}  // namespace

TerminalColour ColourFor(int pc, int colours) {
  pc &= 15;
  if (colours >= 256) return {NearestXterm(platform::kPalette[static_cast<std::size_t>(pc)]), false};
  int dark = kAnsiOfPc[pc & 7];
  if (colours >= 16) return {dark + (pc & 8), false};
  return {dark, (pc & 8) != 0};
}

}  // namespace frontends
