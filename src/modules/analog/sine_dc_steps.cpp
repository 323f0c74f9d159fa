/*
 * Generates a staircase of DC levels with a sine on top, and sets the time grid to suit it. The
 * frame lasts exactly Nbsin x Npa sine periods, so dT and dF follow from the sine frequency and N
 * instead of being typed. Check tests the divisibility field by field, and Compute tests the whole
 * shape again before it changes S. SineDcStepsAt lets other modules read the same shape from a
 * canal position.
 */
#include "modules/analog/sine_dc_steps.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "modules/analog/sine_dc_shape.h"
#include "modules/module_kit.h"
#include "modules/time_grid_lines.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

// The order matters: Shape, Check, Compute and SineDcStepsAt pick the fields by their position,
// counted from 1.
std::vector<std::string> Parameters() {
  return {ParamDef("Initial sine phase               Phio             ", "  90", "10", "CHIF", "degree"),
          ParamDef("Sine frequency                   Fs               ", "4.43", "10", "CH+0", "    UF"),
          ParamDef("Peak to peak sine amplitude      Ac               ", "  .1", "10", "CH+0", "  Volt"),
          ParamDef("Nb. of sine periods per step  Nbsin = 2^k,   \xF3N/4 ", "   8", " 4", "EN+0", "      "),
          ParamDef("Number of steps Npa (Nbsin x Npa = divisor of N/4)", "   8", " 4", "EN+0", "      "),
          ParamDef("Level of lower  voltage step     PalMin           ", " 0.3", "10", "CHIF", "  Volt"),
          ParamDef("Level of higher voltage step     PalMax           ", "   1", "10", "CHIF", "  Volt")};
}

void Help() {
  PrintHeading("Video signal constituted by one sinusoidal signal plus DC steps");
  PrintHelpLine("Test signal for measurement of differential gain and phase in TV.");
  PrintLn();
  PrintHelpLine("N being taken into account, the choice of parameters must lead to a FFT");
  PrintHelpLine("frame bandwith much wider than the signal spectrum");
}

SineDcShape Shape() { return ReadSineDcShape(S.Param(2), S.Param(3), S.Param(4), S.Param(5)); }

// True when `count` sine periods of 4 samples at least fit a whole number of times in N.
bool WholeQuarters(long long count) { return count >= 1 && S.N % (4 * count) == 0; }

FieldCheck Check(int field) {
  FieldCheck answer;
  SineDcShape shape = Shape();
  switch (field) {
    case 4:
      // n & (n - 1) is 0 only for a power of two: 8 & 7 = 0, but 6 & 5 = 4.
      if (shape.nbsin < 1 || (shape.nbsin & (shape.nbsin - 1)) != 0) answer = Refuse();
      // This message is advice and does not by itself refuse the field: 4 periods can still be
      // accepted.
      if (shape.nbsin < 8) MessageBox("At least 4 periods, 8 is better");
      if (!WholeQuarters(shape.nbsin)) answer = Refuse();
      break;
    case 5:
      if (shape.nbsin < 1 || shape.npa < 1 || !WholeQuarters(shape.Periods())) answer = Refuse();
      break;
    case 7: {
      int row = CsrLin() + 2;
      // With N = 1024, 8 x 8 = 64 periods and Fs = 4.43, the FFT frame bandwidth shown is 1024 x
      // 4.43 / 64 = 70.88, in the unit of Fs.
      double periods = static_cast<double>(shape.Periods());
      if (shape.fs > 0 && periods >= 1)
        ShowFrameDuration(row, periods / shape.fs / S.Ut, S.N * shape.fs / periods / S.Uf);
      else
        ClearFrameDuration(row);
      break;
    }
    default:
      break;
  }
  return answer;
}

void ValueAt(const std::string& label, const std::string& value) {
  Print(label);
  Locate(CsrLin(), 44);
  PrintLn(value);
}

void Compute() {
  SineDcShape shape = Shape();
  std::string fault = SineDcFrameFault(shape);
  if (!fault.empty()) {
    EndRun(fault);
    return;
  }
  // Fits an int: SineDcFrameFault has ensured that 4 m divides N, so m is at most N / 4.
  const int m = static_cast<int>(shape.Periods());
  S.Domain = "T";
  double tm = m / shape.fs;
  S.dT = tm / S.N;
  S.dF = 1 / tm;
  double fm = S.N * S.dF;
  PrintLn();
  PrintTimeGrid(tm, fm);
  ValueAt("Number of sine periods per step", NumText(shape.nbsin));
  ValueAt("   Frequency", S.Param(2) + " " + S.FreqUnit);
  ValueAt("   p.p. voltage", NumText(shape.ac) + " Volt");
  ValueAt("   Initial phase", S.Param(1) + " degrees");
  ValueAt("Number of steps", NumText(shape.npa));

  const int p = S.N / m;  // whole: N is a multiple of 4 m
  const double step = kTwoPi / p;
  // The phase is rounded to a whole number of sample steps. With p = 16 the step is 22.5 degrees,
  // so 100 degrees becomes 4 steps, or 90, and a sample falls exactly on each crest.
  const double phi0 = std::floor(Val(S.Param(1)) * kPi / 180 / step + 0.5) * step;
  const double palMin = Val(S.Param(6)), palMax = Val(S.Param(7));
  for (int i = 0; i < shape.npa; ++i) {
    // Both end levels are reached: 8 steps from 0.3 to 1 rise by 0.7 / 7 = 0.1. A single step
    // takes PalMin, which avoids dividing by zero.
    double level = shape.npa > 1 ? palMin + i * (palMax - palMin) / (shape.npa - 1) : palMin;
    // Each step holds whole periods, so restarting at phi0 keeps the sine continuous and stops
    // rounding errors from building up across steps.
    double phi = phi0;
    for (int j = 0; j < p * shape.nbsin; ++j) {
      // A step takes Nbsin x p samples, so the Npa steps fill samples 0 to N-1 exactly.
      int s = shape.nbsin * p * i + j;
      S.A(s) = std::sin(phi) * shape.ac / 2 + level;
      S.B(s) = 0;
      phi += step;
    }
  }
}

}  // namespace

const ModuleDescriptor& SineDcSteps() {
  static const ModuleDescriptor module{
      42, kSineDcStepsTitle, LibraryGroup::kAnalog, Parameters(), Help, Check, Compute,
  };
  return module;
}

// Reads the parameters stored at `pos`, not those of the current module; `shape` is left untouched
// when the result is false.
bool SineDcStepsAt(int pos, SineDcShape& shape) {
  if (!PositionHolds(pos, SineDcSteps().number)) return false;
  shape = ReadSineDcShape(S.CanalParam(pos, 2), S.CanalParam(pos, 3), S.CanalParam(pos, 4), S.CanalParam(pos, 5));
  return true;
}
