/*
 * Converts the signal's typed parameters to numbers and tests whether they fit the frame,
 * reporting a fault as text instead of showing it.
 */
#include "modules/analog/sine_dc_shape.h"

#include "base/basic_text.h"
#include "state/state.h"

const char kSineDcStepsTitle[] = "Sine and DC steps";

SineDcShape ReadSineDcShape(const std::string& fs, const std::string& ac, const std::string& nbsin,
                            const std::string& npa) {
  SineDcShape shape;
  shape.fs = Val(fs) * S.Uf;
  shape.ac = Val(ac);
  double periods = Val(nbsin), steps = Val(npa);
  shape.nbsin = ClampToInt(periods);
  shape.npa = ClampToInt(steps);
  return shape;
}

std::string SineDcFrameFault(const SineDcShape& shape) {
  if (!(shape.fs > 0)) return "The sine frequency of '" + std::string(kSineDcStepsTitle) + "' must be positive";
  // Must precede the remainder below, since a zero count would make its divisor 0.
  if (shape.nbsin < 1 || shape.npa < 1)
    return "'" + std::string(kSineDcStepsTitle) + "' needs at least one sine period per step and one step";
  // With 8 periods and 8 steps this is 256, so N = 1024 passes and N = 1000 does not.
  long long quarter = 4 * shape.Periods();
  if (S.N % quarter != 0)
    return "N =" + Str(S.N) + " is not a multiple of 4 x Nbsin x Npa =" + Str(static_cast<double>(quarter)) +
           "@Change N, or Nbsin and Npa of '" + kSineDcStepsTitle + "'";
  return "";
}
