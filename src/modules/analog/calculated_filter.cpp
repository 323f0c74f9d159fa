#include "modules/analog/calculated_filter.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_fft.h"
#include "frame/noise_bandwidth.h"
#include "modules/analog/analog_prototype.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

constexpr double kRoundingOfDf = 1e-9;  // relative

// The rejection of an Anti-Tchebycheff must exceed 10 log10(2) dB, so that epsilon_s > 1.
const char* const kRejectionTooLow = "The rejection must be larger than 10 Log 2 = 3.0103 dB";

// The parameters as the module reads them at every action.
struct Settings {
  std::string type;                                 // "BUTT", "TCHE", "ANTI" (first four letters)
  double np = 0;                                    // order, as read
  double b3dB = 0, bEqRip = 0, ripple = 0, fo = 0;  // displayed units and dB
  std::string option;                               // "WITH_GD", "GD0", "NO_GD"
  bool included = false;
};

Settings ReadSettings() {
  Settings s;
  s.type = Left(UCase(Trim(S.Param(1))), 4);
  s.np = Val(S.Param(2));
  s.b3dB = Val(S.Param(3));
  s.bEqRip = Val(S.Param(4));
  s.ripple = Val(S.Param(5));
  s.fo = Val(S.Param(6));
  s.option = UCase(Trim(S.Param(7)));
  s.included = Trim(S.Param(8)) != "N";
  return s;
}

// epsilon_s^2 of an Anti-Tchebycheff rejection r dB.
double StopBandEps2(double ripple) { return std::expm1(ripple * std::log(10.0) / 10); }

std::vector<std::string> Parameters() {
  return {ParamDef("Type : Butterworth Tchebycheff Anti-Tcheby ", "BUTTERWORTH", "11", "FL07", "  "),
          ParamDef("Number of poles Np                               ", "    5", " 2", "EN+0", "  "),
          ParamDef("RF 3 dB bandwidth        B3dB                    ", "   10", "10", "CHI+", "UF"),
          ParamDef("RF equiriple bandwidth   BEqRip  [2,3]           ", "   10", "10", "CHI+", "UF"),
          ParamDef("Ripple <3dB if [2], or rejection >3dB if [3]     ", "     ", "10", "CHI+", "dB"),
          ParamDef("Central frequency        Fo                      ", "    0", "10", "CHI+", "UF"),
          ParamDef("With_GD   GD0     No_GD                          ", "NO_GD", " 7", "FL00", "  "),
          ParamDef("Filter included in noise BW  (y/n)               ", "    N", " 1", "YYNN", "  ")};
}

void Help() {
  PrintHeading("Butterworth, Tchebycheff or Anti-Tchebycheff filter");
  PrintHelpLine("  1 = Butterworth     2 = Tchebycheff           3 = Anti - Tchebycheff");
  PrintHelpLine("For a symetrical filtrer, enter Fo = 0");
  PrintHelpLine("Bandwith is defined by B3dB [1] and by B3dB or BEqRip [2,3].");
  PrintHelpLine("For [2,3], if both B3dB and BEqRip are entered, BEqRip prevails.");
}

FieldCheck Check(int field) {
  const Settings s = ReadSettings();
  FieldCheck answer;
  switch (field) {
    case 3:
      if (s.type == "BUTT") answer = s.b3dB == 0 ? Refuse() : SkipFields(2);
      break;
    case 4:
      if (s.b3dB == 0 && s.bEqRip == 0) answer = Refuse();
      break;
    case 5:
      if (s.type == "TCHE" && (s.ripple == 0 || s.ripple >= 3)) {
        answer = Refuse();
      } else if (s.type == "ANTI" && s.ripple <= 3) {
        answer = Refuse();
      } else if (s.type == "ANTI" && StopBandEps2(s.ripple) <= 1) {
        MessageBox(kRejectionTooLow);
        answer = Refuse();
      }
      break;
    default:
      break;
  }
  return answer;
}

// What a canal file may hold that the entry checks would have refused: "" when the values can
// be computed, else the message that ends the run.
std::string RefusedSettings(const Settings& s) {
  if (s.type != "BUTT" && s.type != "TCHE" && s.type != "ANTI")
    return "Unknown filter type: Butterworth, Tchebycheff or Anti-Tcheby";
  if (s.np < 1) return "The number of poles must be at least 1";
  if (s.option != "WITH_GD" && s.option != "GD0" && s.option != "NO_GD")
    return "Group delay option: With_GD, GD0 or No_GD";
  if (s.b3dB < 0 || s.bEqRip < 0 || s.fo < 0) return "Bandwidths and central frequency must not be negative";
  if (s.type == "BUTT" ? s.b3dB == 0 : s.b3dB == 0 && s.bEqRip == 0) return "The filter bandwidth is null";
  if (s.type == "TCHE" && (s.ripple <= 0 || s.ripple >= 3)) return "The ripple must lie between 0 and 3 dB";
  if (s.type == "ANTI" && StopBandEps2(s.ripple) <= 1) return kRejectionTooLow;
  return "";
}

PrototypeKind KindOf(const std::string& type) {
  if (type == "TCHE") return PrototypeKind::kTchebycheff;
  if (type == "ANTI") return PrototypeKind::kAntiTchebycheff;
  return PrototypeKind::kButterworth;
}

// Normalised frequencies of bin l (positive side) and bin N - l (negative side). Band-pass:
// rho = 1 +- l dF / Fo is the absolute frequency over Fo, from the bin number, and
// Omega = (rho - 1/rho) Fo / (2 Be), written as delta (2 +- delta) / (1 +- delta) so that bins
// near Fo keep their precision; `negativeCut` when the negative bin is at or below zero hertz
// (within the rounding of dF: a bin that falls on zero hertz is seen as such).
struct BinFrequencies {
  double positive = 0, negative = 0;
  bool negativeCut = false;
};

BinFrequencies MapBin(int l, double be, double fo) {
  BinFrequencies w;
  if (fo == 0) {
    w.positive = l * S.dF / be;
    w.negative = -w.positive;
    return w;
  }
  double delta = l * S.dF / fo;
  double scale = fo / (2 * be);
  w.positive = delta * (2 + delta) / (1 + delta) * scale;
  w.negativeCut = 1 - delta <= kRoundingOfDf;
  if (!w.negativeCut) w.negative = -delta * (2 - delta) / (1 - delta) * scale;
  return w;
}

// Bin k multiplied by hre + j him and recorded.
void ApplyBin(int k, double hre, double him) {
  double a = S.A(k), b = S.B(k);
  S.A(k) = a * hre - b * him;
  S.B(k) = a * him + b * hre;
  NoiseBandwidth(k, hre, him, "");
}

void Compute(const Settings& s) {
  std::string refused = RefusedSettings(s);
  if (!refused.empty()) {
    EndRun(refused);
    return;
  }
  double npRead = s.np;
  const int np = ClampToInt(npRead);
  const Prototype proto = DesignPrototype(KindOf(s.type), np, s.ripple);
  if (s.included) NoiseBandwidth(0, 0, 0, "Y");
  if (S.Domain == "T") FFT(S.A, S.B);
  const bool symmetric = s.fo == 0;
  const double fo = s.fo * S.Uf;
  double be = s.bEqRip * S.Uf / 2;
  if (s.type == "BUTT" || be == 0) be = s.b3dB * S.Uf / 2 / proto.u;

  const bool poleForm = s.option != "NO_GD";
  const bool removeDelay = s.option == "GD0";
  const double tau = proto.tau / (be * kTwoPi);  // seconds
  if (poleForm) PrintLn("Central frequency group delay " + Using("#####.###", tau / S.Ut) + " " + S.TimeUnit);

  const int half = S.N / 2;
  for (int l = 0; l < half; ++l) {
    PollBreakQuick();
    BinFrequencies w = MapBin(l, be, fo);
    double pr, pi, nr = 0, ni = 0;
    if (poleForm) {
      PoleResponse(proto, w.positive, pr, pi);
      if (symmetric) {
        nr = pr;
        ni = -pi;
      } else if (!w.negativeCut) {
        PoleResponse(proto, w.negative, nr, ni);
      }
      if (removeDelay) {
        double phi = l * tau * S.dF * kTwoPi;  // from the bin number: no drift over the bins
        double c = std::cos(phi), sn = std::sin(phi);
        double r = pr * c - pi * sn;
        pi = pr * sn + pi * c;
        pr = r;
        r = nr * c + ni * sn;
        ni = ni * c - nr * sn;
        nr = r;
      }
    } else {
      pr = MagnitudeResponse(proto, w.positive);
      pi = 0;
      if (symmetric)
        nr = pr;
      else if (!w.negativeCut)
        nr = MagnitudeResponse(proto, w.negative);
    }
    ApplyBin(l, pr, pi);
    if (l != 0) ApplyBin(S.N - l, nr, ni);
  }
  S.A(half) = 0;
  S.B(half) = 0;
  NoiseBandwidth(half, 0, 0, "");
  if (s.option == "WITH_GD") S.GroupDelay += tau;
  if (s.included) NoiseBandwidth(0, 0, 0, "C");
}

// The run with the settings read from the parameters.
void ComputeFromSettings() { Compute(ReadSettings()); }

}  // namespace

const ModuleDescriptor& CalculatedFilter() {
  static const ModuleDescriptor module{
      16, "Calculated filter", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, ComputeFromSettings,
  };
  return module;
}
