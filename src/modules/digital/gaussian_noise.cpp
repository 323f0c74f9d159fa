/*
 * Adds independent Gaussian values to both components of each time sample, with a deviation worked
 * out from C/N, the bandwidth it is stated in and the sampling frequency N * dF. Compute settles
 * the ratio before it touches the frame, brings the frame to the time domain, starts the random
 * generator and only then draws, so with a fixed start the result depends on the order of the
 * draws.
 */
#include "modules/digital/gaussian_noise.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/random.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Carrier to noise ratio C/N   ", " 7.32", "  10", "CHIF", "dB"),
          ParamDef("in rf bandwidth              ", "   10", "  10", "CH+0", "UF"),
          ParamDef("Re-initiation     yes no     ", "  YES", "   3", "FL18", "  ")};
}

void Help() {
  PrintHeading("Gaussian noise");
  PrintHelpLine("In C/N, C represents the reference level.");
  PrintHelpLine("Example: To get BER = 10^-2 en 4PSK (C/N = 7.323 dB in Nyquist bandwidth");
  PrintHelpLine("you must enter C/N = 7.32 dB, rf bandwidth = symbole rate,");
  PrintHelpLine("and the un-modulated carrier level must be 0 dB.");
  PrintHelpLine("Reinitiation : 'yes' to get always the same result.");
}

// A uniform draw in (0, 1): a draw of exactly 0, which has no logarithm, is drawn again.
double NonZeroRnd() {
  double u = Rnd();
  while (u == 0) u = Rnd();
  return u;
}

// One Gaussian value of standard deviation sigma (cosine branch of Box-Muller, two draws).
double GaussianValue(double sigma) {
  // Separate statements fix the order of the two draws; inside one expression it would be
  // unspecified. u2 may be 0, since only u1 goes through the logarithm.
  double u1 = NonZeroRnd();
  double u2 = Rnd();
  return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(kTwoPi * u2);
}

void Compute() {
  PrintLn("C/N = " + S.Param(1) + " dB in " + S.Param(2) + " " + S.FreqUnit);
  double carrierToNoise = Val(S.Param(1));
  double bandwidth = Val(S.Param(2));
  double samplingFrequency = S.N * S.dF;
  if (samplingFrequency == 0) throw BasicError(kDivisionByZero);
  // Carrier-to-noise ratio over the whole sampled band: 10 dB in a tenth of the sampling frequency
  // gives r = 10 * 0.1 = 1, hence a total noise power of 1.
  double r = std::pow(10.0, carrierToNoise / 10) * bandwidth / samplingFrequency * S.Uf;
  // A bandwidth of 0 would give an infinite noise, a negative one an imaginary level.
  if (r == 0) throw BasicError(kDivisionByZero);
  // The negated comparison also catches a NaN, and isfinite a power of ten that overflowed.
  if (!(r > 0) || !std::isfinite(r)) throw BasicError(kIllegalFunctionCall);
  double sigma = 1 / std::sqrt(r);
  if (S.Domain == "F") FFT(S.A, S.B);
  if (Left(S.Param(3), 1) != "N") {
    RandomizeFixed();
  } else {
    RandomizeTimer();
  }
  // The noise power 1 / r is shared equally by A and B: r = 1 gives each a variance of 0.5.
  sigma /= std::sqrt(2.0);
  for (int i = 0; i < S.N; ++i) {
    S.A(i) += GaussianValue(sigma);
    S.B(i) += GaussianValue(sigma);
  }
}

}  // namespace

const ModuleDescriptor& GaussianNoise() {
  static const ModuleDescriptor module{
      24, "Gaussian noise", LibraryGroup::kGeneralPurpose, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
