/*
 * Runs the signal through a non-linear amplifier described by a table on disk. Compute reads the
 * named curve, applies it behind the input attenuator, then calls AmplifierPause; reading and
 * applying are left to the amplifier curve functions, so this code only links them to the
 * parameters.
 */
#include "modules/channel/twt.h"

#include <string>

#include "base/basic_text.h"
#include "modules/channel/amplifier_curve.h"
#include "modules/module_kit.h"
#include "modules/table_name_field.h"
#include "state/state.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("File name, without .TWT extension   (999: list)  ", "SAT", " 8", " DOS", "  "),
          ParamDef("Input attenuator value                           ", "  0", "10", "CHIF", "dB")};
}

void Help() {
  PrintHeading("TWT (Travelling Wave Tube, or any other non-linear amplifier)");
  PrintHelpLine("Simulation of AM/AM and AM/PM non-linearities");
  PrintHelpLine("The input attenuation sets the input backoff, taking into account");
  PrintHelpLine("the number of signals in case of multicarrier amplification.");
  PrintHelpLine("For a null value of the input attenuator, the instantaneous output");
  PrintHelpLine("level of TWT A(i)^2+B(i)^2 equals 1 if the instantaneous input level");
  PrintHelpLine("equals 1");
}

void Compute() {
  AmplifierCurve curve;
  if (!ReadAmplifierCurve(Trim(S.Param(1)), curve)) {
    // The run ends before the curve is applied, so a table that cannot be read leaves the signal
    // unamplified.
    EndRun();
    return;
  }
  ApplyAmplifierCurve(curve, Val(S.Param(2)));
  AmplifierPause();
}

// Only the table name is checked at entry; the attenuator value is accepted as typed.
FieldCheck Check(int field) { return field == 1 ? CheckTableNameField(1, ".TWT") : Accept(); }

}  // namespace

const ModuleDescriptor& Twt() {
  static const ModuleDescriptor module{
      19,
      "*TWT",
      LibraryGroup::kGeneralPurpose,
      Parameters(),
      Help,
      Check,
      Compute,
      {"Output backoff, un-modulated monocarrier, in dB", "Output backoff, modulated carrier(s),     in dB"},
  };
  return module;
}
