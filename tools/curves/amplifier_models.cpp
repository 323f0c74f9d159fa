#include "amplifier_models.h"

#include <cmath>

namespace curves {

namespace {

constexpr double kRadToDeg = 180 / 3.14159265358979323846;

double AmplitudeOfDb(double db) { return std::pow(10.0, db / 20); }
double Db(double amplitude) { return 20 * std::log10(amplitude); }

// The input amplitudes of the coarse scan for Ghorbani's maximum: 1E-3 to 1E6, 1000 per decade.
constexpr int kScanSteps = 9000;
double ScanInput(int k) { return std::pow(10.0, -3 + k / 1000.0); }

// Index of the largest output of the scan, and that output.
int CoarseMaximum(const GhorbaniModel& m, double& largest) {
  int best = 0;
  largest = -HUGE_VAL;
  for (int k = 0; k <= kScanSteps; ++k) {
    const double a = Amplitude(m, ScanInput(k));
    if (a > largest) {
      largest = a;
      best = k;
    }
  }
  return best;
}

}  // namespace

bool Check(const SalehModel& m, std::string& problem) {
  if (m.aa > 0 && m.ba > 0) return true;
  problem = "Saleh: aa and ba must be positive (the output then has a maximum, the saturation)";
  return false;
}

AmplifierPoint At(const SalehModel& m, double inputDb) {
  const double r = AmplitudeOfDb(inputDb) / std::sqrt(m.ba);
  const double saturated = m.aa / (2 * std::sqrt(m.ba));
  const double a = m.aa * r / (1 + m.ba * r * r);
  return {Db(a / saturated), m.ap * r * r / (1 + m.bp * r * r) * kRadToDeg};
}

bool Check(const RappModel& m, std::string& problem) {
  if (m.p > 0) return true;
  problem = "Rapp: the smoothness p must be positive";
  return false;
}

AmplifierPoint At(const RappModel& m, double inputDb) {
  // 20 log10 of u / (1 + u^(2p))^(1/(2p)), written with the input level so that large levels
  // do not overflow: u^(2p) = 10^(p x / 10).
  const double x = inputDb;
  const double power = m.p * x / 10;
  const double denominatorDb = power > 300 ? 10 * power / m.p : 10 / m.p * std::log10(1 + std::pow(10.0, power));
  return {x - denominatorDb, 0};
}

double Amplitude(const GhorbaniModel& m, double r) {
  const double t = std::pow(r, m.x2);
  return m.x1 * t / (1 + m.x3 * t) + m.x4 * r;
}

bool Check(const GhorbaniModel& m, std::string& problem) {
  // The largest output of the scan must lie inside it, not at one of its ends.
  double largest;
  const int best = CoarseMaximum(m, largest);
  if (best > 0 && best < kScanSteps && largest > 0) return true;
  problem = "Ghorbani: the output has no maximum for input amplitudes from 1E-3 to 1E6 (no saturation point)";
  return false;
}

double SaturationInput(const GhorbaniModel& m) {
  double largest;
  const int best = CoarseMaximum(m, largest);
  // Golden-section search on log10(r) between the neighbours of the best point of the scan.
  double lo = -3 + (best - 1) / 1000.0, hi = -3 + (best + 1) / 1000.0;
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = hi - g * (hi - lo), d = lo + g * (hi - lo);
  for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
    if (Amplitude(m, std::pow(10.0, c)) > Amplitude(m, std::pow(10.0, d))) {
      hi = d;
    } else {
      lo = c;
    }
    c = hi - g * (hi - lo);
    d = lo + g * (hi - lo);
  }
  return std::pow(10.0, (lo + hi) / 2);
}

AmplifierPoint At(const GhorbaniModel& m, double inputDb) {
  const double rs = SaturationInput(m);
  const double r = AmplitudeOfDb(inputDb) * rs;
  const double a = Amplitude(m, r) / Amplitude(m, rs);
  const double t = std::pow(r, m.y2);
  const double phi = m.y1 * t / (1 + m.y3 * t) + m.y4 * r;
  return {a > 0 ? Db(a) : -HUGE_VAL, phi * kRadToDeg};
}

}  // namespace curves
