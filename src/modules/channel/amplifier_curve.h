// The amplifier-curve operation: a memoryless non-linear amplifier (travelling-wave tube or any
// other) given by its AM/AM and AM/PM curves, applied to the frame sample by sample in the time
// domain behind an input attenuator. The TWT module applies it once; the Butler matrix applies it
// to each of its amplifier paths.
//
// Use: ReadAmplifierCurve once, then for each amplifier ApplyAmplifierCurve (and AmplifierPause,
// the one-second look at its figures that both modules give).
#pragma once
#include <functional>
#include <string>

#include "base/array.h"

// An amplifier curve as a ".TWT" table gives it (three columns), rows i = 0 .. rows - 1:
//   x(i)   input level in dB, ascending one row per dB (x(i) = x(0) + i: the lookup relies on it);
//   y(i)   output level in dB (AM/AM);
//   phi(i) output phase shift in degrees (AM/PM).
// Levels are instantaneous powers A^2 + B^2 in dB; the curve is normalised so that an input power
// of 1 (0 dB) behind an attenuator of 0 dB gives an output power of 1 at saturation.
struct AmplifierCurve {
  int rows = 0;
  Array<double> x, y, phi;
};

// Reads STOCK\ + name + ".TWT" into `curve`; its title line is printed at the cursor and ended.
// False, with a message shown, when the table cannot be read (see ReadTable), holds fewer than
// three rows (the interpolation needs three) or an output level above +1000 dB.
bool ReadAmplifierCurve(const std::string& name, AmplifierCurve& curve);

// The curve at input level `level` dB: output level y in dB and phase shift psi in degrees.
// Below the first row: the small-signal line of the first row (y = level - x(0) + y(0), psi =
// phi(0)); from the next-to-last row on: saturation at the last row (returns true, a trespass);
// between: the parabola through three neighbouring rows. The curve must have at least three rows
// (error 5 otherwise).
bool EvaluateAmplifierCurve(const AmplifierCurve& curve, double level, double& y, double& psi);

// What the operation found, as it printed and published it.
struct AmplifierOutcome {
  double monocarrierBackoff = 0;  // dB: -y at the level -att, an unmodulated carrier of 0 dB
  double outputBackoff = 0;       // dB: -10 log10 of the mean output power A^2 + B^2
  long trespasses = 0;            // samples driven at or beyond the next-to-last row
};

// The arithmetic of the operation, showing nothing: applies `curve` to A(), B() (elements
// 0..N-1) behind an input attenuation of att dB and returns what it found. The frame is moved to
// the time domain first when it is in the frequency domain, and left there. A sample of zero power
// counts as 1E-200 (about -2000 dB, on the small-signal line); the mean output power counts as
// 1E-200 when it is 0, so the back-off stays a number. `trespassed`, when given, is called with the
// count so far at each sample driven at or beyond the next-to-last row.
AmplifierOutcome AmplifyFrame(const AmplifierCurve& curve, double att, const std::function<void(long)>& trespassed);

// The operation as the modules show it: AmplifyFrame, with what it found printed from the cursor:
// "Monocarrier output backoff, if Pe = 0 dB :" with its figure; the trespass counter, kept up to date on the next row while the samples are processed (only when
// there are trespasses); "Calculated output backoff " with its figure. Sets Result(1) to the
// monocarrier back-off and Result(2) to the calculated back-off (free numeric format).
AmplifierOutcome ApplyAmplifierCurve(const AmplifierCurve& curve, double att);

// One second to read the figures; a key (handed to the break check) ends it early. The clock of
// the front end is used: a headless or batch run spends no real time.
void AmplifierPause();
