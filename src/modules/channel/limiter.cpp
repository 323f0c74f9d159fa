/*
 * Gives each complex sample a new amplitude and keeps its phase, overwriting S.A and S.B in place.
 * Compute first refuses a level outside the range, then brings the frame to the time domain,
 * because clipping acts on instantaneous samples. Each sample then goes through Fundamental,
 * unless the level is exactly kHardLimiter. The descriptor built at the end ties the parameter
 * list, help, entry check and run together.
 */
#include "modules/channel/limiter.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

constexpr double kHardLimiter = -999;
constexpr double kHighestLevel = 60;
constexpr double kFourOverPi = 1.273239544735164;

std::vector<std::string> Parameters() {
  return {ParamDef("Limitation level L in dB, from -999 to +60       ", "0", "  10", "CHIF", "dB"),
          ParamDef("Amplification by - L - 20 Log 4/\xE3 (y/n)          ", "y", "   1", "YYNN", "  ")};
}

void Help() {
  PrintHeading("Soft or hard limiter + filtering of fundamental + amplification");
  PrintHelpLine("The instantaneous voltage of modulated carrier is symetrically limited.");
  PrintHelpLine("Limitation level L, in decibels, is the rms voltage of the carrier");
  PrintHelpLine("corresponding to beginning of limitation.");
  PrintLn();
  PrintHelpLine("If L = - 999, the limiter is 'hard' and output level is 0 dB.");
  PrintLn();
  PrintHelpLine("If not, the module computes the fundamental of truncated sine carrier.");
  PrintHelpLine("With the -L - 20 Log 4/\xE3 optional amplification, output level is 0 dB");
  PrintHelpLine("for an input level very larger than L.");
}

FieldCheck Check(int field) {
  FieldCheck answer;
  const double level = Val(S.Param(1));
  if (level > kHighestLevel || (field == 1 && level < kHardLimiter)) answer = Refuse();
  // At exactly -999 the amplification question is passed over, since Compute does not use the gain
  // in the hard case.
  if (field == 1 && level == kHardLimiter) answer = SkipFields(1);
  return answer;
}

// Amplitude of the fundamental of a sine of amplitude rho clipped at +-vL.
double Fundamental(double rho, double vL) {
  // Below the clipping level the sine is untouched; leaving here also keeps the asin argument at 1
  // or less. Above it, rho = 2 and vL = 1 give phi = 0.524 and a fundamental of about 1.218.
  if (rho <= vL) return rho;
  const double phi = std::asin(vL / rho);
  return (phi / 2 + std::sin(2 * phi) / 4) * rho * kFourOverPi;
}

void Compute() {
  const double level = Val(S.Param(1));
  // Typed values are checked at entry; a canal file may hold anything, and a level far below
  // -999 dB would make the gain infinite.
  if (level < kHardLimiter || level > kHighestLevel) {
    const std::string side = level < kHardLimiter ? "below -999 dB" : "above +60 dB";
    EndRun("Limitation level L = " + Trim(Str(level)) + " dB is " + side + ":@L must lie from -999 to +60 dB");
    return;
  }
  if (S.Domain == "F") FFT(S.A, S.B);
  const double vL = std::pow(10.0, level / 20);
  // For a carrier far above vL, Fundamental tends to vL times 4/pi, so this gain brings the output
  // to amplitude 1, or 0 dB. An answer other than upper-case N amplifies.
  const double gain = Trim(S.Param(2)) != "N" ? kQuarterPi / vL : 1;
  for (int i = 0; i < S.N; ++i) {
    const double a = S.A(i), b = S.B(i);
    const double theta = PhaseOf(a, b);
    if (level == kHardLimiter) {
      S.A(i) = std::cos(theta);
      S.B(i) = std::sin(theta);
    } else {
      const double u = Fundamental(std::sqrt(a * a + b * b), vL) * gain;
      S.A(i) = std::cos(theta) * u;
      S.B(i) = std::sin(theta) * u;
    }
  }
}

}  // namespace

const ModuleDescriptor& Limiter() {
  static const ModuleDescriptor module{
      20, "Limiter", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute,
  };
  return module;
}
