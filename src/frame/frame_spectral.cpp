/*
 * A delay becomes a phase ramp and a frequency shift a rotation of the bins, after the value is
 * divided by S.dT or S.dF; a zero step raises an error.
 */
#include "frame/frame_spectral.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

double Quotient(double a, double b) {
  if (b == 0) throw BasicError(kDivisionByZero);
  return a / b;
}

}  // namespace

void TimeFreqShift(Array<double>& re, Array<double>& im, const std::string& mode, double value) {
  std::string m = mode;
  if (!m.empty() && m.back() == 'A') {
    m.pop_back();
    if (S.Domain == "T") FFT(re, im);
  }
  if (m == "T") {
    double d = -Quotient(value, S.dT);
    // Phase step per bin: a delay of one sample with S.N = 8 gives -pi/4.
    double theta = (d / S.N) * kTwoPi;
    PhaseRamp(re, im, S.N, theta);
  } else if (m == "F") {
    double q = Quotient(value, S.dF);
    double h = Int(q + 0.5);
    if (std::fabs(h) > 32767) throw BasicError(kOverflow);
    if (h != q) {
      Print("Frequency shift rounded to ");
      PrintNum(Quotient(h * S.dF, S.Uf));
      Print(S.FreqUnit);
      Print(" i.e. ");
      PrintNum(h);
      PrintLn(" samples");
    }
    // Both parts rotate by the same count, so each bin keeps its real and imaginary values
    // together.
    RotateArray(re, S.N, static_cast<int>(h));
    RotateArray(im, S.N, static_cast<int>(h));
  }
}

void ComplexGain(double r, double phi) { ComplexGain(S.A, S.B, S.N, r, phi); }
