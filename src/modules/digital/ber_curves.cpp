/*
 * Keeps theoretical and calculated error rates as logarithms on a half-decibel grid and finds
 * where the calculated curve falls below a given power of ten. Store must have filled points 0 to
 * points - 1 before CalculatedCn scans them.
 */
#include "modules/digital/ber_curves.h"

#include <cmath>

#include "base/basic_text.h"

BerCurves::BerCurves()
    : theoretical(0, kLastPoint),
      calculated(0, kLastPoint),
      hasTheoretical(kLastPoint + 1, false),
      hasCalculated(kLastPoint + 1, false) {
  theoretical.Fill(kNoRate);
  calculated.Fill(kNoRate);
}

void BerCurves::Store(int j, double theory, double ber) {
  const size_t at = static_cast<size_t>(j);
  hasTheoretical.at(at) = theory != 0;
  hasCalculated.at(at) = ber != 0;
  theoretical(j) = theory != 0 ? std::log10(theory) : kNoRate;
  calculated(j) = ber != 0 ? std::log10(ber) : kNoRate;
}

bool CalculatedCn(const BerCurves& c, int k, double& cn) {
  for (int i = 0; i < c.points; ++i) {
    if (!c.hasCalculated.at(static_cast<size_t>(i))) return false;
    const double here = c.calculated(i);
    if (here < -k) {
      if (i == 0) return false;
      const double before = c.calculated(i - 1);
      // With cn0 = 5, k = 3 and logs of -2.8 at point 2 and -3.2 at point 3, cn = 5 + 1 + 0.25 =
      // 6.25 dB.
      cn = c.cn0 + (i - 1) / 2.0 + (-k - before) / (2 * (here - before));
      return true;
    }
  }
  return false;
}

std::string RateText(double rate) {
  const std::string text = Using("##.##^^^^", rate);
  return text.size() > 9 && text[0] == ' ' ? text.substr(1) : text;
}
