#include "modules/analog/whitening_filter.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "modules/analog/filter_bins.h"
#include "modules/frame_grid.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

// The stop frequency in Nyquist frequencies times K, held in single precision (1.9950000047683716):
// it decides which bin is the last one corrected.
const double kStopFactor = static_cast<double>(1.995f);

std::vector<std::string> Parameters() {
  return {ParamDef("Value of K (1 if modulator, Nss if digital filter)", "   1", " 2", "EN+0", ""),
          ParamDef("Filter included in noise BW  (y/n)                ", "   N", " 1", "YYNN", "")};
}

void Help() {
  PrintHeading("X/SINX whitening filter");
  PrintHelpLine("X = \xE3 F (T/K), rectangular pulses of duration T/K");
  PrintHelpLine("Normally, K = 1");
  PrintHelpLine("If digital transversal filter with hold, K = Nss");
}

void Compute() {
  if (!RequireDigitalModulator() || !RequireFrameGrid()) return;
  double k = Val(S.Param(1));
  bool included = Trim(S.Param(2)) != "N";
  double t = static_cast<double>(S.N) / S.SymbolCount * S.dT;
  double nyquist = 0.5 / t;
  PrintLn("X / SIN(X) correction, with X = \xE3 F (T/K)   (here K =" + NumText(k) + ")");
  PrintLn("Nyquist frequency 1/2T = " + Using("#####.###", nyquist / S.Uf) + " " + S.FreqUnit);
  BeginFiltering(included);
  double stop = k * kStopFactor * nyquist;
  PrintLn("Stopping correction at " + Using("#####.###", stop / S.Uf) + " " + S.FreqUnit);
  FilterBin(0, 1, 0);
  // Above the stop frequency the correction keeps its last value; 1 when no bin lies below it.
  double g = 1;
  int half = S.N / 2;
  for (int h = 1; h <= half; ++h) {
    if (h <= stop / S.dF) {
      double x = S.dF * h * t / k * kPi;
      g = x != 0 ? x / std::sin(x) : 1;  // a K so large that x underflows: the limit 1
    }
    FilterBin(h, g, 0);
    if (h != half) FilterBin(S.N - h, g, 0);
  }
  EndFiltering(included);
}

}  // namespace

const ModuleDescriptor& WhiteningFilter() {
  static const ModuleDescriptor module{
      32, "Whitening filter", LibraryGroup::kDigital, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
