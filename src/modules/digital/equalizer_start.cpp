#include "modules/digital/equalizer_start.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/digital/error_rate.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/keyboard.h"

namespace {

// Blind phase by the power method: S = sum |x|^4 e^(j q arg x) over the symbol instants, with q
// the number of states (doubled for the PM variants whose even symbols are turned by pi / M).
double BlindPhase(const Constellation& c, int samplesPerSymbol) {
  int q = c.states;
  if (c.kind == Constellation::Kind::kPm && !c.plain) q *= 2;
  double sr = 0, si = 0;
  for (int i = 0; i < S.SymbolCount; ++i) {
    PollBreakQuick();
    double x = S.A(i * samplesPerSymbol), y = S.B(i * samplesPerSymbol);
    double p2 = x * x + y * y;
    double angle = q * PhaseOf(x, y);
    sr += p2 * p2 * std::cos(angle);
    si += p2 * p2 * std::sin(angle);
  }
  double phi = PhaseOf(sr, si);
  const int m = c.states;
  if (c.kind == Constellation::Kind::kAm) return -phi / 2;
  if (c.kind == Constellation::Kind::kPm && !c.plain) return -phi / (2 * m);
  return phi < 0 ? (kPi - phi) / m : (-phi - kPi) / m;
}

}  // namespace

bool StartingGainPhase(bool estimatedError, const Constellation& c, double& g, double& theta) {
  if (S.Domain == "F") FFT(S.A, S.B);
  const int samplesPerSymbol = SamplesPerSymbol();
  double power = 0;
  for (int i = 0; i < S.SymbolCount; ++i) {
    double x = S.A(i * samplesPerSymbol), y = S.B(i * samplesPerSymbol);
    power += x * x + y * y;
  }
  if (!(power > 0)) return false;
  if (!estimatedError) {
    TunePhaseGain(g, theta, "ALG", 0);
    return true;
  }
  power /= S.SymbolCount;
  if (c.kind != Constellation::Kind::kPm) power /= (c.levels + 1) / (3.0 * (c.levels - 1));
  g = 1 / std::sqrt(power);
  theta = BlindPhase(c, samplesPerSymbol);
  return true;
}
