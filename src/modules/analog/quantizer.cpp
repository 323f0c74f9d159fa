/*
 * Parses a bit count and maps a value to the nearest uniform level, clamping it at the ends.
 */
#include "modules/analog/quantizer.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/errors.h"

QuantizerBits ReadQuantizerBits(const std::string& text) {
  std::string t = Trim(text);
  double v = Val(t);
  QuantizerBits q;
  q.bits = ClampToInt(v);
  q.zeroLevel = !t.empty() && t[0] == '0';
  return q;
}

int QuantizerLevels(int bits) {
  if (bits < 1 || bits > kMaxQuantizerBits) throw BasicError(kIllegalFunctionCall);
  return 1 << bits;
}

double Quantize(double x, double dynamic, int levels, bool zeroLevel) {
  if (dynamic == 0 || levels < 2) throw BasicError(kDivisionByZero);
  // Scaling by a makes the step 1. With 4 levels a = 1.5, so x = dynamic / 2 gives b = 0.75, q =
  // 0.5 and a result of dynamic / 3.
  double a = (levels - 1.0) / 2;
  double b = x / dynamic * a;
  double c = zeroLevel ? -0.5 : 0.0;
  double q;
  if (b > a + c) {
    q = a + c;
  } else if (b < -a - c) {
    q = -a - c;
  } else {
    q = c + std::floor(b - c) + 0.5;
  }
  return dynamic * q / a;
}
