// The uniform quantizer of the transversal filter's taps and of the Quantization module.
#pragma once
#include <string>

// A bit count as typed in a field: the value rounded (clamped to the 16-bit range first), and
// whether a leading "0" ("08") asks for the quantizer with a zero level.
struct QuantizerBits {
  int bits = 0;
  bool zeroLevel = false;
};
QuantizerBits ReadQuantizerBits(const std::string& text);

constexpr int kMaxQuantizerBits = 30;
// 2^bits as a 32-bit count, for 1 <= bits <= kMaxQuantizerBits.
int QuantizerLevels(int bits);

// x limited to -dynamic..+dynamic and quantized on `levels` levels (levels >= 2, dynamic != 0).
// Without a zero level: the levels dynamic (+-0.5, +-1.5, ... +-a) / a, a = (levels - 1) / 2.
// With it: x rounded to the nearest multiple of the step dynamic / a (halves upward), levels - 1
// levels from -(levels/2 - 1) to levels/2 - 1 steps. Either way the step is 2 dynamic / (levels - 1).
// A zero dynamic or fewer than two levels raises error 11.
double Quantize(double x, double dynamic, int levels, bool zeroLevel);
