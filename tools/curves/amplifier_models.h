// Amplifier models for ".TWT" tables: AM/AM and AM/PM of a memoryless amplifier, both axes in dB
// relative to saturation, so that an input level of 0 dB drives the amplifier to saturation.
#pragma once
#include <string>

namespace curves {

// One point of an amplifier curve.
struct AmplifierPoint {
  double outputDb;  // output power relative to the saturated output
  double phaseDeg;  // output phase shift
};

// Saleh's travelling-wave-tube model: A(r) = aa r / (1 + ba r^2), Phi(r) = ap r^2 / (1 + bp r^2)
// radians. Saturation at r = 1 / sqrt(ba), where A = aa / (2 sqrt(ba)).
struct SalehModel {
  double aa = 2.1587, ba = 1.1517, ap = 4.0033, bp = 9.1040;
};
// False, with `problem`, when the parameters give no saturation point (aa or ba not positive).
bool Check(const SalehModel& m, std::string& problem);
AmplifierPoint At(const SalehModel& m, double inputDb);

// Rapp's solid-state amplifier model: A(u) = u / (1 + u^(2p))^(1/(2p)), no AM/PM. The input is
// referred to the level where the small-signal line meets the saturated output (0 dB), the
// output to the saturated output.
struct RappModel {
  double p = 2;
};
bool Check(const RappModel& m, std::string& problem);
AmplifierPoint At(const RappModel& m, double inputDb);

// Ghorbani's model: A(r) = x1 r^x2 / (1 + x3 r^x2) + x4 r, Phi(r) = y1 r^y2 / (1 + y3 r^y2) + y4 r
// radians. Saturation is the largest output (found numerically); the model needs one.
struct GhorbaniModel {
  double x1 = 8.1081, x2 = 1.5413, x3 = 6.5202, x4 = -0.0718;
  double y1 = 4.6645, y2 = 2.0965, y3 = 10.88, y4 = -0.003;
};
// False when the output has no maximum (no saturation point) for input amplitudes up to 1E6.
bool Check(const GhorbaniModel& m, std::string& problem);
// The input amplitude of saturation (Check must have succeeded).
double SaturationInput(const GhorbaniModel& m);
double Amplitude(const GhorbaniModel& m, double r);
AmplifierPoint At(const GhorbaniModel& m, double inputDb);

}  // namespace curves
