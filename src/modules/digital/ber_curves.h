// The two curves of the bit-error-rate table: log10 of the theoretical and of the calculated
// rate at C/N = cn0 + j/2 dB (j = 0..points-1, half-decibel steps), and the C/N at which the
// calculated curve crosses a rate 10^-K.
#pragma once
#include <string>
#include <vector>

#include "base/array.h"

struct BerCurves {
  static constexpr int kLastPoint = 100;
  // Stands for the logarithm of a rate of exactly 0: below that of any double, so that the
  // curve leaves the plot downwards (the plot's lower bound is the higher of the two minima).
  static constexpr double kNoRate = -400;

  BerCurves();
  // The rates of point j (0..kLastPoint); a rate of 0 has no logarithm and is marked missing.
  void Store(int j, double theory, double ber);

  int cn0 = 0;     // C/N of point 0, whole decibels
  int points = 0;  // points computed
  Array<double> theoretical, calculated;
  std::vector<bool> hasTheoretical, hasCalculated;
};

// The calculated C/N of the rate 10^-k: linear interpolation of log10 BER between the two
// computed points around it. False when the computed points do not cross that level (the
// crossing lies beyond them, before the first one, or next to a rate of exactly 0).
bool CalculatedCn(const BerCurves& c, int k, double& cn);

// A rate in the tables' nine columns ("##.##^^^^"): a three-digit exponent ("1.66E-123") takes
// the place kept for a sign, which a rate never has, so that the columns stay aligned.
std::string RateText(double rate);
