// Filter models for ".FIL" tables: the complex-envelope (low-pass equivalent) response of a band
// filter centred on frequency 0, as gain in dB and phase in degrees at a frequency f given in the
// table's unit. The phase is continuous over frequency (never wrapped), since the point-per-point
// filter interpolates it on straight lines.
#pragma once
#include <string>

namespace curves {

struct FilterPoint {
  double gainDb;
  double phaseDeg;
};

// Butterworth of `order` poles, 3 dB bandwidth `bandwidth` (two-sided, -B/2 .. +B/2).
struct ButterworthModel {
  int order = 5;
  double bandwidth = 10;
};
// Tchebycheff (type I) of `order` poles, pass-band ripple `rippleDb`, equal-ripple band
// `bandwidth` (two-sided); the ripple peaks are at 0 dB.
struct TchebycheffModel {
  int order = 5;
  double bandwidth = 10;
  double rippleDb = 0.5;
};
// Gaussian magnitude, 3 dB bandwidth `bandwidth` (two-sided), phase 0 (no delay).
struct GaussianModel {
  double bandwidth = 10;
};

bool Check(const ButterworthModel& m, std::string& problem);
bool Check(const TchebycheffModel& m, std::string& problem);
bool Check(const GaussianModel& m, std::string& problem);
FilterPoint At(const ButterworthModel& m, double f);
FilterPoint At(const TchebycheffModel& m, double f);
FilterPoint At(const GaussianModel& m, double f);

}  // namespace curves
