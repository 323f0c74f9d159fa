/*
 * Turns the text parameters into an EqualizerSettings, then judges it. ReadEqualizerSettings
 * accepts values as they come, so SettingsProblem has to be asked before a computation starts; it
 * uses ConvergenceLength to see whether the symbols fill one frame.
 */
#include "modules/digital/equalizer_settings.h"

#include <cmath>
#include <cstdint>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "state/state.h"

void CommaNumbers(const std::string& text, int count, double* out) {
  std::string rest = text, item;
  for (int k = 0; k < count - 1; ++k) {
    TakeItem(rest, item, ",");
    out[k] = Val(item);
  }
  // No comma is needed after the last item: "0.02,1,3" with count 3 gives 0.02 and 1 from the loop
  // and 3 from the rest.
  out[count - 1] = Val(rest);
}

EqualizerSettings ReadEqualizerSettings() {
  EqualizerSettings p;
  double taps[2], steps[3], limits[2];
  CommaNumbers(S.Param(1), 2, taps);
  p.nUp = ClampToInt(taps[0]);
  p.nDown = ClampToInt(taps[1]);
  p.recursive = Left(UCase(Trim(S.Param(2))), 1) == "Y";
  // First and last characters are independent choices: "N2" sets both signError and
  // downstreamControl.
  std::string algorithm = UCase(Trim(S.Param(3)));
  p.signError = Left(algorithm, 1) == "N";
  p.downstreamControl = Right(algorithm, 1) == "2";
  p.estimatedError = Left(UCase(Trim(S.Param(4))), 5) == "ESTIM";
  CommaNumbers(S.Param(5), 3, steps);
  p.mu = steps[0];
  p.dRo = steps[1];
  p.to = steps[2] * S.Ut;
  p.frames = Val(S.Param(6));
  p.allSymbols = UCase(Trim(S.Param(7))) == "ALL";
  std::string signature = UCase(Trim(S.Param(8)));
  if (Left(signature, 3) == "ACQ")
    p.signature = Signature::kAcquire;
  else if (Left(signature, 4) == "HOLD")
    p.signature = Signature::kHold;
  CommaNumbers(S.Param(9), 2, limits);
  p.rmsMax = limits[0];
  p.roLogMax = limits[1];
  p.inNoiseBandwidth = Left(UCase(Trim(S.Param(10))), 1) != "N";
  return p;
}

namespace {
constexpr double kMaxConvergenceFrames = 999;
}  // namespace

long ConvergenceLength(const EqualizerSettings& p, int symbolCount) {
  double length = p.frames * symbolCount;
  // The negated test also turns a NaN into 0.
  if (!(length > 0)) return 0;
  if (length > INT32_MAX) return INT32_MAX;
  double r = std::floor(length);
  double diff = length - r;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return static_cast<long>(r);
}

std::string SettingsProblem(const EqualizerSettings& p, int symbolCount) {
  if (p.nUp < 0 || p.nDown < 0 || p.nUp + p.nDown > 13)
    return "Upstream/Downstream numbers of coefficients:@each at least 0, their sum below 14";
  if (p.mu < 0 || p.mu > .1 || p.dRo < 0 || p.dRo > 5)
    return "Increment steps out of range:@Coef. from 0 to .1, 20 log(1-Ro) from 0 to 5";
  // With a zero step the selectivity would not advance from one try to the next.
  if (p.signature != Signature::kNone && p.dRo == 0) return "A signature needs a selectivity step above 0 dB";
  // Half a frame of 64 symbols gives 32 and is refused.
  if (ConvergenceLength(p, symbolCount) < symbolCount) return "The convergence needs at least one frame";
  if (!(p.frames <= kMaxConvergenceFrames))  // the field's three digits; a canal file may hold more
    return "Number of frames allowed for convergence:@at most" + Str(kMaxConvergenceFrames);
  return "";
}
