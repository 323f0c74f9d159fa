/*
 * Offsets the two components of the time signal, then maps each axis onto its own scaled and
 * turned vector and adds the two. Compute brings the frame to the time domain first, and its
 * writes go through SetSample, which stops the run on overflow.
 */
#include "modules/analog/frame_modification.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Value to be added to A()  ", "-1", "  10", "CHIF", "     "),
          ParamDef("Factor to multiply A()    ", " 1", "  10", "CHIF", "     "),
          ParamDef("Rotation of axis A()      ", " 0", "  10", "CHIF", "degree"),
          ParamDef("Value to be added to B()  ", "-1", "  10", "CHIF", "     "),
          ParamDef("Factor to multiply B()    ", " 1", "  10", "CHIF", "     "),
          ParamDef("Rotation of axis B()      ", " 0", "  10", "CHIF", "degree")};
}

void Help() {
  PrintHeading("Modification of temporal signal A()+jB()");
  PrintHelpLine("Applications:");
  PrintHelpLine("- transformation of a -1 +1 frame in  0 +1 (simulation of FSK f.i.)");
  PrintHelpLine("- simulation of modulator unbalances.");
  PrintHelpLine("Nota: addition(s) ar made before multiplications/rotations");
}

// Sample i set to (x, y); values typed as large as the fields allow can overflow: error 6 rather
// than an infinite sample.
void SetSample(int i, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw BasicError(kOverflow);
  S.A(i) = x;
  S.B(i) = y;
}

void Compute() {
  double a1 = Val(S.Param(1)), m1 = Val(S.Param(2)), r1 = Val(S.Param(3));
  double a2 = Val(S.Param(4)), m2 = Val(S.Param(5)), r2 = Val(S.Param(6));
  if (S.Domain == "F") FFT(S.A, S.B);
  // Adding 1 to A() and then multiplying by 0.5 turns -1 and +1 into 0 and 1. An overflow at
  // sample i throws with the samples before it already changed.
  for (int i = 0; i < S.N; ++i) SetSample(i, S.A(i) + a1, S.B(i) + a2);
  // With unit factors and no rotation the second pass would change nothing, so the offsets alone
  // are the result.
  if (m1 == 1 && r1 == 0 && m2 == 1 && r2 == 0) return;
  // A unit on axis A goes to (c1, s1) and a unit on axis B to (-s2, c2); with factor 1 and a
  // rotation of 90 degrees, B = 1 lands on (-1, 0). Unequal rotations leave the axes no longer
  // perpendicular.
  double c1 = m1 * std::cos(r1 * kPi / 180), s1 = m1 * std::sin(r1 * kPi / 180);
  double c2 = m2 * std::cos(r2 * kPi / 180), s2 = m2 * std::sin(r2 * kPi / 180);
  for (int i = 0; i < S.N; ++i) {
    double x = S.A(i), y = S.B(i);
    SetSample(i, x * c1 - y * s2, x * s1 + y * c2);
  }
}

}  // namespace

const ModuleDescriptor& FrameModification() {
  static const ModuleDescriptor module{
      25, "Modif. frame/modulation", LibraryGroup::kGeneralPurpose, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
