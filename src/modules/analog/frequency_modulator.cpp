#include "modules/analog/frequency_modulator.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "modules/frame_grid.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Coupling mode       AC DC                        ", "  AC", " 2", "FL20", "    "),
          ParamDef("Input voltage corresponding to central frequency ", "   0", "10", "CHIF", "Volt"),
          ParamDef("Modulation sensitivity                           ", "   8", "10", "CHIF", "UF/V")};
}

void Help() {
  PrintHeading("Frequency modulator");
  PrintHelpLine("Output signal instantaneous frequency is proportional to");
  PrintHelpLine("input signal amplitude");
}

// The AM levels become the phase states of the continuous-phase signal: their running sum, kept
// in 1 - L .. L - 1, moved one symbol later; the frame is declared PM.
void RewriteAmSymbols() {
  PrintLn("re-writing the set of transmitted symbols");
  const int levels = S.ModLevels;
  const int count = S.SymbolCount;
  int sum = 0;
  for (int l = 0; l < count; ++l) {
    sum += S.Symbols(l);
    if (sum > levels - 1) sum -= 2 * levels;
    if (sum < 1 - levels) sum += 2 * levels;
    S.Symbols(l) = sum;
  }
  const int last = S.Symbols(count - 1);
  for (int l = count - 1; l > 0; --l) S.Symbols(l) = S.Symbols(l - 1);
  S.Symbols(0) = last;
  S.ModType = "PM";
  S.ModStates = levels;
  S.ModLevels = 0;
  S.BitsPerSymbol = levels >= 1 ? CInt(std::log(static_cast<double>(levels)) / std::log(2.0)) : 0;
}

void Compute() {
  const bool dc = Trim(S.Param(1)) == "DC";
  double v0 = Val(S.Param(2));
  double k = Val(S.Param(3));
  const bool am = S.ModType == "AM";
  PrintLn("Frequency modulator");
  PrintLn("Pente = " + NumText(k) + " " + S.FreqUnit + "/Volt");
  PrintLn(dc ? "DC is transmitted" : "Suppression of DC");
  if (k == 0 || !std::isfinite(k * S.Uf)) {
    EndRun("The modulation sensitivity must not be 0");
    return;
  }
  if (!RequireFrameGrid()) return;
  if (am && !RequireDigitalModulator()) return;
  // Half a symbol and half a sample later, the symbol instants fall between phase steps.
  if (am) TimeFreqShift(S.A, S.B, "TA", static_cast<double>(S.N) / S.SymbolCount * S.dT / 2 + S.dT / 2);
  k *= S.Uf;
  if (S.Domain == "F") FFT(S.A, S.B);

  double mean = 0;
  for (int i = 0; i < S.N; ++i) mean += S.A(i);
  mean /= S.N;
  std::string label = "=";
  double centre = mean;
  if (dc) {
    // V0 moved so that the carrier offset (mean - V0) K is a whole number of frequency steps.
    const double moved = mean - std::floor((mean - v0) * k / S.dF + 0.5) * S.dF / k;
    if (moved != v0) {
      v0 = moved;
      label = "rounded to ";
    }
    centre = v0;
  }
  PrintLn("Input voltage corresponding to central frequency " + label + Using("#####.#####", centre) + " Volt");

  // Sample 0 last: its phase is the phase of the whole frame, a whole number of turns.
  const double w = k * S.dT * kTwoPi;
  double phase = 0;
  for (int i = 1; i <= S.N; ++i) {
    const int n = i % S.N;
    phase += (S.A(n) - centre) * w;
    S.A(n) = std::cos(phase);
    S.B(n) = std::sin(phase);
  }
  if (am) RewriteAmSymbols();
}

FieldCheck Check(int field) { return field == 1 && Trim(S.Param(1)) == "AC" ? SkipFields(1) : Accept(); }

}  // namespace

const ModuleDescriptor& FrequencyModulator() {
  static const ModuleDescriptor module{
      44, "Frequency modulator", LibraryGroup::kAnalog, Parameters(), Help, Check, Compute,
  };
  return module;
}

bool FrequencyModulatorAt(int pos, double& sensitivity) {
  if (!PositionHolds(pos, FrequencyModulator().number)) return false;
  sensitivity = Val(S.CanalParam(pos, 3));
  return true;
}
