/*
 * Passes the frame through a two-path channel and settles what happens to the resulting group
 * delay. Compute converts the typed values, saves the time-domain signal, and the filter record
 * when all filter views are on, then calls TwoRaysFilter, which changes the frame in place; the
 * copies must therefore come first. TwoRaysModelAt reads the same settings from a given canal
 * position, for use by other modules.
 */
#include "modules/channel/two_rays_model.h"

#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "modules/channel/two_rays_filter.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Selectivity = -20 log (1 - Ro)             ", "  10", "10", "CHI+", "  "),
          ParamDef("Relative delay of second ray               ", " 6.3", "10", "CHIF", "UT"),
          ParamDef("Notch frequency / central frequency        ", "   0", "10", "CHIF", "UF"),
          ParamDef("GD0      with_GD                           ", " GD0", " 8", "FL00", "  ")};
}

void Help() {
  PrintHeading("Two rays model");
  PrintHelpLine("Ro is the relative gain of the second ray, Ro<=1");
  PrintHelpLine("Minimal phase-shift if delay of second ray is positive");
}

// One line: the label, then at column 36 the value in free numeric format and its unit.
void ShowValue(const std::string& label, double value, const std::string& unit) {
  Print(label);
  Locate(CsrLin(), 36);
  PrintNum(value);
  PrintLn(unit);
}

// Writes re/im to TempPath + name; false (the message shown, the run ended) when it fails.
bool KeepCopy(Array<double>& re, Array<double>& im, const std::string& name) {
  std::string op = "W", comment;
  RW(re, im, op, S.TempPath + name, comment, 0, 0);
  // RW reports a failure by changing op to "ERROR", which is why op is a variable and not a
  // literal.
  if (op != "ERROR") return true;
  EndRun();
  return false;
}

void Compute() {
  // The group delay is measured over the symbol band.
  if (!RequireDigitalModulator()) return;
  // A selectivity of 10 dB gives the second ray a gain of 1 - 10^(-0.5) = 0.684, leaving 0.316 of
  // the amplitude at the notch.
  const double s = Val(S.Param(1));
  double tau = Val(S.Param(2));
  double fn = Val(S.Param(3));
  const std::string choice = Left(UCase(Trim(S.Param(4))), 4);
  ShowValue("Selectivity ", s, " dB");
  ShowValue("Relative delay of second ray", tau, " " + S.TimeUnit);
  ShowValue("Notch frequency", fn, " " + S.FreqUnit);
  // The scaling comes after the display, which shows the values in the units they were typed in.
  fn *= S.Uf;
  tau *= S.Ut;
  if (S.Domain == "F") FFT(S.A, S.B);
  if (!KeepCopy(S.A, S.B, "SIGNAL")) return;
  if (CurrentFilterView() == FilterViewMode::kAll && !KeepCopy(S.FilterRe, S.FilterIm, "FILTER")) return;
  double gd = 0;
  TwoRaysFilter(s, tau, fn, gd, choice);
  // With GD0 the filter step has already advanced the frame by gd, so adding it here would count
  // the delay twice.
  if (choice != "GD0") S.GroupDelay += gd;
}

}  // namespace

const ModuleDescriptor& TwoRaysModel() {
  static const ModuleDescriptor module{
      34, "Two rays model", LibraryGroup::kDigital, Parameters(), Help, nullptr, Compute,
  };
  return module;
}

bool TwoRaysModelAt(int pos, TwoRaysSettings& settings) {
  // On false, settings is left as the caller passed it.
  if (!PositionHolds(pos, TwoRaysModel().number)) return false;
  settings.selectivity = Val(S.CanalParam(pos, 1));
  settings.delay = Val(S.CanalParam(pos, 2)) * S.Ut;
  settings.notch = Val(S.CanalParam(pos, 3)) * S.Uf;
  settings.option = Left(UCase(Trim(S.CanalParam(pos, 4))), 4);
  return true;
}
