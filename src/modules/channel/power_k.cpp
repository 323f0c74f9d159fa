/*
 * Raises the frame, sample by sample and in place, to the power K or 1/K. Compute validates K,
 * moves the frame to the time domain and walks it in steps of one sample or one symbol.
 * Multiplying a phase is unambiguous, but dividing it leaves k possible results, so NearestRoot
 * picks one using the previous output sample; the samples must therefore be treated in increasing
 * order.
 */
#include "modules/channel/power_k.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Multiplication Division                  ", "MULTIPLICATION", "14", "FL00", "  "),
          ParamDef("by K (integer)                           ", "             4", " 2", "EN+0", "  "),
          ParamDef("sampled    (y/n)                         ", "             N", " 1", "YYNN", "  "),
          ParamDef("limiter    (y/n)                         ", "             N", " 1", "YYNN", "  "),
          ParamDef("envelope   (y/n)                         ", "             N", " 1", "YYNN", "  ")};
}

void Help() {
  PrintHeading("Elevation of temporal signal at power K or 1/K");
  PrintHelpLine("In case of phase division by K, the 2\xE3/K ambiguity is removed by");
  PrintHelpLine("selecting the sample vectorially nearer the last one.");
  PrintHelpLine("In case of sampling, only the central samples of symbols");
  PrintHelpLine("# 0, NechSymb, 2 NechSymb etc. are treated, the others are nulled.");
  PrintHelpLine("Without sampling, module is elevated to power K (multipli.)");
  PrintHelpLine("or 1/K (division, not realistic...)");
  PrintHelpLine("Envelope: [A().A()+B().B()] ^(K/2) is put in A(), B() is nulled.");
}

// Whatever is not an upper-case N counts as yes, an empty text included.
bool Yes(int k) { return Trim(S.Param(k)) != "N"; }

// Of the k phases theta + 2 pi j / k, the one whose point of modulus m lies nearest `prev`
// (the lowest j among equals).
double NearestRoot(double theta, double m, int k, double prevRe, double prevIm) {
  // With theta = 0, m = 1, k = 2 and a previous point at (-1, 0), j = 0 lies at squared distance 4
  // and j = 1 at 0, so pi is returned.
  int best = 0;
  double bestDistance = 1e300;
  for (int j = 0; j < k; ++j) {
    const double t = theta + kPi * (2.0 * j) / k;
    const double dx = m * std::cos(t) - prevRe, dy = m * std::sin(t) - prevIm;
    const double d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = j;
    }
  }
  return theta + kPi * (2.0 * best) / k;
}

void Compute() {
  const bool division = Left(UCase(Trim(S.Param(1))), 3) == "DIV";
  const double typedK = Val(S.Param(2));
  const bool sampled = Yes(3), limiter = Yes(4), envelope = Yes(5);
  // K is a positive integer when typed; a canal file may hold anything.
  const int k = typedK > 0.5 && typedK < 32767.5 ? CInt(typedK) : 0;
  if (k < 1) {
    const std::string problem = typedK < 0.5 ? " rounds to less than 1" : " is above 32767";
    EndRun("Power K: K = " + Trim(Str(typedK)) + problem + ":@K, rounded to a whole number, must lie from 1 to 32767");
    return;
  }
  if (sampled && !RequireDigitalModulator()) return;
  if (S.Domain == "F") FFT(S.A, S.B);
  const int step = sampled ? SamplesPerSymbol() : 1;
  const double e = division ? 1.0 / k : k;
  double prevRe = 0, prevIm = 0;
  for (int i = 0; i < S.N; i += step) {
    const double a = S.A(i), b = S.B(i);
    // The sum of squares is the squared modulus, hence the halved exponent: amplitude 2 with K = 4
    // gives 4^2 = 16, and dividing by 4 takes 16 back to 2.
    const double m = limiter ? 1 : std::pow(a * a + b * b, e / 2);
    // Samples before this one have already been overwritten when the error is raised.
    if (!std::isfinite(m)) throw BasicError(kOverflow);
    if (envelope) {
      S.A(i) = m;
      S.B(i) = 0;
      continue;
    }
    double theta = PhaseOf(a, b) * e;
    // For the first sample the previous point is the origin, so the candidates are equally distant
    // apart from rounding.
    if (division) theta = NearestRoot(theta, m, k, prevRe, prevIm);
    S.A(i) = m * std::cos(theta);
    S.B(i) = m * std::sin(theta);
    prevRe = S.A(i);
    prevIm = S.B(i);
  }
  if (step != 1) {
    // In sampled mode the loop above skipped these samples, which still hold the input signal
    // until they are nulled here.
    for (int i = 0; i < S.N; ++i) {
      if (i % step != 0) {
        S.A(i) = 0;
        S.B(i) = 0;
      }
    }
  }
}

}  // namespace

const ModuleDescriptor& PowerK() {
  static const ModuleDescriptor module{
      38, "Power K", LibraryGroup::kDigital, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
