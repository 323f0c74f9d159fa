#include "modules/channel/interference_reduction_factor.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/frame_grid.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

IrfMeasure measure;

const char* const kTitle = "Interference Reduction Factor";

std::vector<std::string> Parameters() {
  return {ParamDef("Downstream Upstream                             ", "UPSTREAM", "10", "FL00", "  "),
          ParamDef("Frequency shift                                 ", "        ", "10", "CHIF", "UF")};
}

void Help() {
  PrintHeading(kTitle);
  PrintHelpLine("Module to be located in two points, upstream and downstream the");
  PrintHelpLine("receiver filter(s).");
  PrintHelpLine("The signal go through that filters two times:");
  PrintHelpLine("a first time, with a frequency shift simulating an adjacent channel,");
  PrintHelpLine("a second time, without frequency shift.");
}

std::string Role(const std::string& value) { return UCase(Trim(value)); }

std::string ScratchFile() { return S.TempPath + "IRF"; }

bool Transfer(const std::string& operation) {
  std::string op = operation, comment;
  RW(S.A, S.B, op, ScratchFile(), comment, 0, 0);
  return op != "ERROR";
}

// Saves the signal for the second pass and shifts it to the adjacent channel.
void Upstream() {
  PrintLn("Signal spectrum shifted by " + S.Param(2) + " " + S.FreqUnit);
  if (!RequireFrameGrid()) return;
  const double q = Val(S.Param(2)) * S.Uf / S.dF;
  if (!std::isfinite(q)) {
    EndRun("Frequency shift out of range");
    return;
  }
  const double k = Int(q + 0.5);
  if (k != q) PrintLn("Frequency shift has been rounded to" + NumText(k * S.dF / S.Uf) + " " + S.FreqUnit);
  if (S.Domain == "T") FFT(S.A, S.B);
  if (!Transfer("W")) {
    EndRun();
    return;
  }
  // The spectrum is periodic: a shift of N bins is no shift.
  double bins = std::fmod(k, static_cast<double>(S.N));
  if (bins < 0) bins += S.N;
  RotateArray(S.A, S.N, static_cast<int>(bins));
  RotateArray(S.B, S.N, static_cast<int>(bins));
  // Every run starts its own measurement, whatever an abandoned run left.
  measure.pass = 0;
  measure.shiftedPower = 0;
  measure.returnPos = S.CurrentPos;
}

// The "UPSTREAM" instance of this run that the second pass must follow, if there is one.
bool UpstreamPending() {
  const int pos = measure.returnPos;
  return pos < S.CurrentPos && PositionHolds(pos, InterferenceReductionFactor().number) &&
         Role(S.CanalParam(pos, 1)) == "UPSTREAM";
}

// The factor in dB, or " infinity" / "-infinity" when a power is 0.
std::string FactorText(double power) {
  if (measure.shiftedPower == 0) return " infinity";
  if (power == 0) return "-infinity";
  return Using("####.##", 10 * std::log10(power / measure.shiftedPower));
}

// Measures the power at the receiver output; after the first pass, sends the run back to the
// module that follows the "UPSTREAM" instance with the unshifted signal.
void Downstream() {
  if (!UpstreamPending()) {
    MessageBox(std::string("No upstream ") + kTitle + " module !");
    return;
  }
  const int self = S.CurrentPos;
  PrintLn(std::string("Computing the power of the ") + (measure.pass == 1 ? "un-" : "") +
          "shifted signal at the receiver output");
  if (S.Domain == "T") FFT(S.A, S.B);
  double power = 0;
  for (int i = 0; i < S.N; ++i) power += S.A(i) * S.A(i) + S.B(i) * S.B(i);
  if (measure.pass == 1) {
    measure.pass = 0;
    measure.returnPos = 0;
    Locate(12, 32);
    Print("IRF =" + FactorText(power) + " dB");
    WaitKey(-1);
    return;
  }
  measure.pass = 1;
  measure.shiftedPower = power;
  if (!Transfer("RA")) {
    EndRun();
    return;
  }
  S.NbwFirst = 1;
  if (CurrentFilterView() == FilterViewMode::kAll) {
    if (S.FilterRe.Size() != S.N) S.FilterRe.Redim(0, S.N - 1);
    S.FilterRe.Fill(1.0);
    S.FilterIm.Redim(0, S.N - 1);
  }
  SendRunBack(self, measure.returnPos);
}

void Compute() {
  const std::string role = Role(S.Param(1));
  if (role == "UPSTREAM") {
    Upstream();
  } else if (role == "DOWNSTREAM") {
    Downstream();
  } else {
    EndRun("Upstream or Downstream ?@\"" + S.Param(1) + "\" is neither");
  }
}

FieldCheck Check(int field) { return field == 1 && Role(S.Param(1)) == "DOWNSTREAM" ? SkipFields(1) : Accept(); }

}  // namespace

const ModuleDescriptor& InterferenceReductionFactor() {
  static const ModuleDescriptor module{
      8, kTitle, LibraryGroup::kUtilities, Parameters(), Help, Check, Compute,
  };
  return module;
}

const IrfMeasure& IrfMeasureInProgress() { return measure; }

void LeaveIrfMeasure(const IrfMeasure& left) { measure = left; }

void ResetInterferenceReductionFactor() { measure = IrfMeasure(); }
