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

namespace {

// Brightness of a PC colour, to compare text and background on a terminal without colours.
int Luminance(int pc) {
  const platform::Rgb& c = platform::kPalette[static_cast<std::size_t>(pc & 15)];
  return 299 * c.r + 587 * c.g + 114 * c.b;
}

}  // namespace

bool BrightPairs(int colours, int pairs) { return colours >= 16 && pairs > 16 * 8; }

int PairFor(int fg, int bg, int colours, int pairs) {
  if (BrightPairs(colours, pairs)) return 1 + (fg & 15) * 8 + (bg & 7);
  return (fg & 7) * 8 + (bg & 7);  // 1..63: 64 pairs hold them, pair 0 being the terminal's own
}

CellLook LookFor(int fg, int bg, int colours, int pairs) {
  CellLook look;
  look.blink = fg >= 16;
  fg &= 15;
  bg &= 7;
  if (colours <= 0) {
    look.reverse = Luminance(bg) > Luminance(fg);
    look.bold = fg >= 8 && !look.reverse;
    return look;
  }
  if (BrightPairs(colours, pairs)) {
    look.pair = PairFor(fg, bg, colours, pairs);
    return look;
  }
  look.bold = fg >= 8;
  look.pair = PairFor(fg, bg, colours, pairs);
  if (look.pair == 0) {  // black (or dark grey) on black: no pair of its own
    look.pair = PairFor(7, 0, colours, pairs);
    look.blank = !look.bold;
    look.bold = false;
  }
  return look;
}

TerminalColour ColourFor(int pc, int colours) {
  pc &= 15;
  if (colours >= 256) return {NearestXterm(platform::kPalette[static_cast<std::size_t>(pc)]), false};
  int dark = kAnsiOfPc[pc & 7];
  if (colours >= 16) return {dark + (pc & 8), false};
  return {dark, (pc & 8) != 0};
}

}  // namespace frontends
