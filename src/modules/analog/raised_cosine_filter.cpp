/*
 * Shapes the spectrum in S with a real gain that depends only on the distance from bin 0. Compute
 * turns the bandwidth and roll-off into two bin limits, kLow and kHigh, then walks the bins
 * outward and hands each one to ApplyPair with its mirror. Every gain is also passed to
 * NoiseBandwidth, with the "Y" call before the first bin and the "C" call after the last when the
 * filter is to be included.
 */
#include "modules/analog/raised_cosine_filter.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "frame/noise_bandwidth.h"
#include "modules/analog/raised_cosine_response.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Bandwidth (near 1/T if digital modulation)  ", "  10", "10", "CH+0", "UF"),
          ParamDef("Roll-off coefficient                        ", "  50", " 3", "ENT+", " %"),
          ParamDef("Percentage of total roll-off                ", "  50", " 3", "EN+0", " %"),
          ParamDef("Filter included in noise BW   (y/n)         ", "   N", " 1", "YYNN", "  ")};
}

void Help() {
  PrintHeading("Nyquist filter (raised cosinus), rectangular if Coeff = 0%");
  PrintHelpLine("Set B = 1 / T to null intersymbol distortion");
  PrintHelpLine("In case of rectangular filter, mind the signification of results,");
  PrintHelpLine("because the decrease of temporal signal is very slow.");
}

// Bins k and N-k: multiplied by the real gain h (transition), left alone (pass band) or cleared
// (stop band); both are recorded with gain h.
enum class Band { kPass, kTransition, kStop };

// Needs 1 <= k < N/2, so that k and N-k are two different bins; at N/2 they coincide and the gain
// would be applied twice. Equal real gains on both sides leave the phase unchanged.
void ApplyPair(int k, Band band, double h) {
  for (int bin : {k, S.N - k}) {
    if (band == Band::kTransition) {
      S.A(bin) *= h;
      S.B(bin) *= h;
    } else if (band == Band::kStop) {
      S.A(bin) = 0;
      S.B(bin) = 0;
    }
    NoiseBandwidth(bin, h, 0, "");
  }
}

void Compute() {
  double b = Val(S.Param(1));
  double r = Val(S.Param(2));
  double p = Val(S.Param(3));
  // Only an exact "N" excludes the filter; other text, a blank included, counts as yes.
  bool included = Trim(S.Param(4)) != "N";
  PrintLn("Raised cosine filter (" + NumText(p) + "% of Nyquist format)");
  PrintLn("Roll-off coefficient = " + NumText(r) + "%");
  if (included) NoiseBandwidth(0, 0, 0, "Y");
  if (S.Domain == "T") FFT(S.A, S.B);
  r /= 100;
  p /= 100;
  PrintLn("RF bandwidth = " + Using("#####.###", b) + " " + S.FreqUnit);
  b *= S.Uf;
  // Both limits below divide by dF, and a floating-point division by zero would give an infinity
  // or NaN instead of stopping the run.
  if (S.dF == 0) throw BasicError(kDivisionByZero);
  // Bin limits of the transition band, kept in double so that a bandwidth far beyond the frame
  // cannot overflow them (bins past N/2 - 1 are cut by the loop anyway).
  double kLow = std::floor((1 - r) * b / (2 * S.dF)) + 1;
  // With b = 10 dF and r = 0.5, kLow = floor(2.5) + 1 = 3 and kHigh = floor(7.5) = 7, so bins 3 to
  // 7 form the transition, centred on bin 5.
  double kHigh = std::floor((1 + r) * b / (2 * S.dF));
  // Fewer than three transition bins cannot follow the curve, so the filter becomes rectangular
  // with its edge on the nearest bin: b = 10.6 dF gives t = floor(5.8) = 5 and b = 10 dF.
  if (r == 0 || kHigh - kLow < 2) {
    double t = std::floor(b / (2 * S.dF) + 0.5);
    b = 2 * t * S.dF;
    PrintLn("There is less than three samples on filter edges");
    PrintLn("Bandwith has been rounded to " + Using("#####.###", b / S.Uf) + " " + S.FreqUnit + " and R to zero");
    kLow = t;
    kHigh = t;
    r = 0;
  }
  // Bin 0 has no mirror: its gain of 1 is recorded and its sample stays as it is.
  NoiseBandwidth(0, 1, 0, "");
  int half = S.N / 2;
  for (int k = 1; k <= half - 1; ++k) {
    if (kLow <= k && k <= kHigh) {
      // RaisedCosineTransitionGain divides by r, so the rectangular case takes a fixed 1/sqrt(2)
      // on its single edge bin, which is half the power.
      double h = r != 0 ? RaisedCosineTransitionGain(2 * k * S.dF / b, r, p) : 1 / std::sqrt(2.0);
      ApplyPair(k, Band::kTransition, h);
    } else if (k < kLow) {
      ApplyPair(k, Band::kPass, 1);
    } else {
      ApplyPair(k, Band::kStop, 0);
    }
  }
  // Bin N/2 is its own mirror and is cleared whatever the bandwidth.
  S.A(half) = 0;
  S.B(half) = 0;
  NoiseBandwidth(half, 0, 0, "");
  if (included) NoiseBandwidth(0, 0, 0, "C");
}

// A roll-off above 100% would make 1 - r negative and push the lower edge of the transition below
// bin 0.
FieldCheck Check(int field) { return field == 2 && Val(S.Param(2)) > 100 ? Refuse() : Accept(); }

}  // namespace

const ModuleDescriptor& RaisedCosineFilter() {
  static const ModuleDescriptor module{
      14, "Raised cosine filter", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute,
  };
  return module;
}
