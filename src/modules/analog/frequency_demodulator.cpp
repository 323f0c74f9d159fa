/*
 * Recovers a voltage from the phase advance between neighbouring samples, scaled by the inverse
 * sensitivity of the nearest modulator upstream. The frame is treated as cyclic, so sample 0 is
 * compared with the last one.
 */
#include "modules/analog/frequency_demodulator.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/analog/frequency_modulator.h"
#include "modules/frame_grid.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

void Help() {
  PrintHeading("Frequency demodulator");
  PrintHelpLine("Output voltage is proportional to input signal instantaneous frequency");
  PrintHelpLine("DC component is not restituted.");
}

void Compute() {
  double k = 0;
  if (!FrequencyModulatorAt(LastPositionBefore(S.CurrentPos, FrequencyModulator().number), k)) {
    // nothing to demodulate: the signal goes on unchanged, and so does the run
    MessageBox("No upstream " + FrequencyModulator().title + " module !");
    return;
  }
  // The slope below is the reciprocal of this product, so zero and overflow are refused first.
  if (k == 0 || !std::isfinite(k * S.Uf)) {
    EndRun("The modulation sensitivity of the Frequency modulator must not be 0");
    return;
  }
  PrintLn("Frequency demodulator");
  const double s = 1 / (k * S.Uf);  // volts per hertz
  PrintLn("Slope = " + NumText(s * S.Uf) + " Volt/" + S.FreqUnit);
  if (!RequireFrameGrid()) return;
  if (S.Domain == "F") FFT(S.A, S.B);

  // The phase step from one sample to the next, the shorter way round, is the frequency.
  double previous = PhaseOf(S.A(S.N - 1), S.B(S.N - 1));
  for (int i = 0; i < S.N; ++i) {
    const double phase = PhaseOf(S.A(i), S.B(i));
    double d = phase - previous;
    // From 3 to -3 rad the raw difference is -6, corrected to about +0.283. Frequencies beyond
    // half the sampling rate therefore fold back.
    if (std::fabs(d) > kPi) d -= (d > 0 ? 1 : -1) * kTwoPi;
    // Radians per sample become hertz, then volts. A(i) no longer holds the envelope after this,
    // which is why the phase is carried over in previous.
    S.A(i) = d / (S.dT * kTwoPi) * s;
    S.B(i) = 0;
    previous = phase;
  }
}

}  // namespace

const ModuleDescriptor& FrequencyDemodulator() {
  static const ModuleDescriptor module{
      45, "Frequency demodulator", LibraryGroup::kAnalog, {}, Help, nullptr, Compute,
  };
  return module;
}
