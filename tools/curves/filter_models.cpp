#include "filter_models.h"

#include <cmath>
#include <complex>
#include <vector>

namespace curves {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr int kHighestOrder = 20;

// The all-pole response K / prod(s - p_k) at s = j nu (nu: frequency over the band edge), with
// its phase summed pole by pole: each term arg(j nu - p_k) stays within (-pi/2, pi/2) for poles
// of the left half-plane, so the sum is continuous.
FilterPoint AllPole(const std::vector<Complex>& poles, double k, double nu) {
  const Complex s(0, nu);
  double gain = k, phase = 0;
  for (const Complex& p : poles) {
    gain /= std::abs(s - p);
    phase += std::arg(-p) - std::arg(s - p);
  }
  return {20 * std::log10(gain), phase * 180 / kPi};
}

double DcGain(const std::vector<Complex>& poles) {
  double k = 1;
  for (const Complex& p : poles) k *= std::abs(p);
  return k;
}

std::vector<Complex> ButterworthPoles(int n) {
  std::vector<Complex> poles;
  for (int k = 1; k <= n; ++k) poles.push_back(std::polar(1.0, kPi * (2 * k + n - 1) / (2 * n)));
  return poles;
}

std::vector<Complex> TchebycheffPoles(int n, double epsilon) {
  const double a = std::asinh(1 / epsilon) / n;
  std::vector<Complex> poles;
  for (int k = 1; k <= n; ++k) {
    const double theta = kPi * (2 * k - 1) / (2 * n);
    poles.emplace_back(-std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta));
  }
  return poles;
}

bool CheckOrderAndBand(int order, double bandwidth, const char* name, std::string& problem) {
  if (order < 1 || order > kHighestOrder) {
    problem = std::string(name) + ": the order must be from 1 to 20";
    return false;
  }
  if (!(bandwidth > 0)) {
    problem = std::string(name) + ": the bandwidth must be positive";
    return false;
  }
  return true;
}

}  // namespace

bool Check(const ButterworthModel& m, std::string& problem) {
  return CheckOrderAndBand(m.order, m.bandwidth, "Butterworth", problem);
}

bool Check(const TchebycheffModel& m, std::string& problem) {
  if (!CheckOrderAndBand(m.order, m.bandwidth, "Tchebycheff", problem)) return false;
  if (m.rippleDb > 0 && m.rippleDb <= 10) return true;
  problem = "Tchebycheff: the ripple must be above 0 and at most 10 dB";
  return false;
}

bool Check(const GaussianModel& m, std::string& problem) {
  if (m.bandwidth > 0) return true;
  problem = "Gaussian: the bandwidth must be positive";
  return false;
}

FilterPoint At(const ButterworthModel& m, double f) {
  const std::vector<Complex> poles = ButterworthPoles(m.order);
  return AllPole(poles, DcGain(poles), f / (m.bandwidth / 2));
}

FilterPoint At(const TchebycheffModel& m, double f) {
  const double epsilon = std::sqrt(std::pow(10.0, m.rippleDb / 10) - 1);
  const std::vector<Complex> poles = TchebycheffPoles(m.order, epsilon);
  // Odd orders have their peak (0 dB) at the centre, even orders a trough of the ripple there.
  double k = DcGain(poles);
  if (m.order % 2 == 0) k /= std::sqrt(1 + epsilon * epsilon);
  return AllPole(poles, k, f / (m.bandwidth / 2));
}

FilterPoint At(const GaussianModel& m, double f) {
  const double x = f / (m.bandwidth / 2);
  return {-10 * std::log10(2.0) * x * x, 0};
}

}  // namespace curves
