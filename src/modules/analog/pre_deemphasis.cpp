/*
 * Applies a first-order network, or its exact inverse, to the spectrum bin by bin. Compute
 * validates the parameters, brings the signal to the frequency domain and then filters positive
 * and negative frequencies in pairs.
 */
#include "modules/analog/pre_deemphasis.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_fft.h"
#include "modules/analog/filter_bins.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("preemph. deemph.           ", "PREEMPH.", " 8", "FL00", "  "),
          ParamDef("DC gain (preemph.          ", "     -11", "10", "CHIF", "dB"),
          ParamDef("Parameter Tau of formula   ", "   508.5", "10", "CH+0", "UT"),
          ParamDef("Parameter Alpha of formula ", "       5", "10", "CH+0", "  ")};
}

void Help() {
  PrintHeading("CCIR preemphasis or deemphasis for TV image");
  for (const char* line : {"         DC gain dB     Tau      Alpha", "", "625 l.     -11         508.5      5",
                           "525 l.     -10         850.8      4.678"}) {
    Locate(-1, 19);
    PrintLn(line);
  }
  Locate(-1, 19);
}

void Compute() {
  std::string choice = Trim(S.Param(1));
  // The first letter alone decides: a choice that does not begin with D gives preemphasis.
  bool deemphasis = UCase(Left(choice, 1)) == "D";
  double g0 = Val(S.Param(2));
  double tau = Val(S.Param(3)) * S.Ut;
  double alpha = Val(S.Param(4));
  double k0 = std::pow(10.0, g0 / 20);
  if (alpha == 0) {
    EndRun("Pre/deemphasis: parameter Alpha must not be 0");
    return;
  }
  // An extreme gain in dB can make k0 underflow to 0 or overflow, and deemphasis needs 1 / k0 to
  // be finite too.
  if (!(k0 > 0) || !std::isfinite(k0) || !std::isfinite(1 / k0)) {
    EndRun("Pre/deemphasis: DC gain out of range");
    return;
  }
  PrintLn(LCase(choice) + " network");
  if (S.Domain == "T") FFT(S.A, S.B);
  PrintLn("DC gain =" + Using("####.##", deemphasis ? -g0 : g0) + " dB");
  PrintLn("Tau =" + Using("#####.###", tau / S.Ut) + " " + S.TimeUnit);
  PrintLn("ALPHA =" + Using("#####.##", alpha));
  double f = 0;
  int half = S.N / 2;
  for (int i = 0; i < half; ++i) {
    double w = kTwoPi * f;
    double x = w * tau / alpha;
    double hr, hi;
    // This is the reciprocal of the other branch, k0 (1 + j w tau) / (1 + j x), so both networks
    // in cascade give unity.
    if (deemphasis) {
      double d = k0 * (1 + (w * tau) * (w * tau));
      hr = (1 + alpha * (x * x)) / d;
      hi = -(alpha - 1) * x / d;
    } else {
      // The gain runs from k0 at DC towards k0 * alpha: -11 dB with alpha = 5 tends to about +3
      // dB.
      hr = k0 * (1 + alpha * (x * x)) / (1 + x * x);
      hi = k0 * (alpha - 1) * x / (1 + x * x);
    }
    FilterBin(i, hr, hi);
    // The mirror bin gets the conjugate gain, which keeps a real signal real; bin 0 has no mirror.
    if (i != 0) FilterBin(S.N - i, hr, -hi);
    f += S.dF;
  }
  // The loop stops short of bin N/2, which has no partner of opposite frequency.
  ClearBin(half);
}

}  // namespace

const ModuleDescriptor& PreDeemphasis() {
  static const ModuleDescriptor module{
      43, "Pre/deemphasis", LibraryGroup::kAnalog, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
