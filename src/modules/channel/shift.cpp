/*
 * Moves the signal along the time or the frequency axis by handing a shift in base units to
 * TimeFreqShift. Kind reduces the first parameter to one letter, which both the entry check and
 * the run rely on. Compute refuses an unknown kind, then requires the frame grid, then tests the
 * size of the shift, so the frame is not shifted when one of these tests fails.
 */
#include "modules/channel/shift.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_spectral.h"
#include "modules/frame_grid.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

// A frequency shift is a rotation of the spectrum by a 16-bit count of bins.
constexpr double kMaxBins = 32767;

std::vector<std::string> Parameters() {
  return {ParamDef("Shift in    time      frequency       ", " TIME", " 9", "FL12", "  "),
          ParamDef("Value of time shift                   ", "     ", "10", "CHIF", "UT"),
          ParamDef("Value of frequency shift              ", "     ", "10", "CHIF", "UF")};
}

void Help() {
  PrintHeading("Shifting the signal, in time or in frequency");
  PrintHelpLine("A positive value shifts the signal to positive times (delay)");
  PrintHelpLine("or to high frequencies");
  PrintHelpLine("In order to maintain the temporal signal continuity, a frequency");
  PrintHelpLine("shift is rounded to an integer number of samples");
}

// "T" or "F": the first letter of the choice (a canal file may hold anything there).
char Kind() {
  const std::string choice = Trim(UCase(S.Param(1)));
  // A blank choice becomes a space, which Compute reports as neither kind.
  return choice.empty() ? ' ' : choice[0];
}

FieldCheck Check(int field) {
  FieldCheck answer;
  // Field 2 holds the time value and field 3 the frequency value: choosing F jumps over field 2,
  // and choosing T jumps over field 3 once field 2 is entered.
  if (field == 1 && Kind() == 'F') answer = SkipFields(1);
  if (field == 2 && Kind() == 'T') answer = SkipFields(1);
  return answer;
}

void Compute() {
  const char kind = Kind();
  if (kind != 'T' && kind != 'F') {
    EndRun("Shift in time or in frequency ?@\"" + S.Param(1) + "\" is neither");
    return;
  }
  // This comes before the divisions by S.dT and S.dF below.
  if (!RequireFrameGrid()) return;
  if (kind == 'T') {
    const double value = Val(S.Param(2));
    PrintLn("Time shift" + Using("#########.##", value) + " " + S.TimeUnit);
    const double v = value * S.Ut;
    // The phase ramp reaches pi times the delay in samples.
    if (!std::isfinite(v / S.dT * kTwoPi)) {
      EndRun("Time shift too large");
      return;
    }
    TimeFreqShift(S.A, S.B, "TA", v);
  } else {
    const double value = Val(S.Param(3));
    PrintLn("Frequency shift" + Using("#####.##", value) + " " + S.FreqUnit);
    const double v = value * S.Uf;
    // Adding 0.5 before Int rounds to the nearest bin: 32767.4 steps pass as 32767, while 32767.5
    // becomes 32768 and is refused. The comparison is written negated so that a NaN is refused
    // too.
    if (!(std::fabs(Int(v / S.dF + 0.5)) <= kMaxBins)) {
      EndRun("Frequency shift too large:@at most" + Str(kMaxBins) + " frequency steps");
      return;
    }
    TimeFreqShift(S.A, S.B, "FA", v);
  }
}

}  // namespace

const ModuleDescriptor& Shift() {
  static const ModuleDescriptor module{
      21, "Shift", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute,
  };
  return module;
}
