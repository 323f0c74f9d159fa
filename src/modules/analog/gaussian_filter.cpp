/*
 * Multiplies the spectrum by a real Gaussian gain, equal at positive and negative frequencies, so
 * no phase is added. BeginFiltering has to come before the bins and EndFiltering after them, with
 * the same flag.
 */
#include "modules/analog/gaussian_filter.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "modules/analog/filter_bins.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("3 dB RF bandwidth                         ", "  10", "10", "CH+0", "UF"),
          ParamDef("Filter included in noise BW   (y/n)       ", "   N", " 1", "YYNN", "  ")};
}

void Help() {
  PrintHeading("Gaussian filter");
  PrintHelpLine("Transfer fonction in EXP(- g F^2)");
  PrintHelpLine("Impulse response is also gaussian, in EXP(-(\xE3t)^2/g)");
}

void Compute() {
  double bandwidth = Val(S.Param(1));
  bool included = Trim(S.Param(2)) != "N";
  if (bandwidth == 0) {
    EndRun("Gaussian filter: the 3 dB bandwidth must not be 0");
    return;
  }
  PrintLn("Gaussian filter");
  BeginFiltering(included);
  PrintLn("3 dB RF bandwidth = " + Using("#####.###", bandwidth) + " " + S.FreqUnit);
  // The RF bandwidth covers both sides of the centre, so a bandwidth of 10 puts the 3 dB point at
  // 5.
  double b = bandwidth * S.Uf / 2;
  // At f = b the gain is exp(-ln(2) / 2) = 0.7071, that is -3 dB.
  double gamma = std::log(2.0) / 2 / (b * b);
  FilterBin(0, 1, 0);
  int half = S.N / 2;
  // Bins k and N - k are the frequencies +f and -f: for N = 8 the pairs are 1 and 7, 2 and 6, 3
  // and 5, which leaves bin 4 to be cleared.
  for (int k = 1; k <= half - 1; ++k) {
    double f = k * S.dF;
    double h = std::exp(-gamma * (f * f));
    FilterBin(k, h, 0);
    FilterBin(S.N - k, h, 0);
  }
  ClearBin(half);
  EndFiltering(included);
}

}  // namespace

const ModuleDescriptor& GaussianFilter() {
  static const ModuleDescriptor module{
      15, "Gaussian filter", LibraryGroup::kGeneralPurpose, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
