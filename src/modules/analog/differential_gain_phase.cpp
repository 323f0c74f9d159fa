/*
 * Correlates the received time frame with a reference sine, one sine period at a time, and turns
 * the results into gain and phase deviations that are totalled and plotted. Measure finds the
 * generator upstream and takes the frame layout from its canal parameters. The layout has to pass
 * the checks there before MeasureDgDp runs, since that function divides by the amplitude and by
 * the number of periods without testing them. The raw measurement is made once; the display loop
 * then smooths it afresh for each El. Samples, domain and step duration come from the shared state
 * S.
 */
#include "modules/analog/differential_gain_phase.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "graphics/plot_arrays.h"
#include "modules/analog/sine_dc_shape.h"
#include "modules/module_kit.h"
#include "platform/frontend.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/messages.h"

namespace {

void Help() {
  PrintHeading("Differential gain and differential phase");
  PrintHelpLine("That module must be placed at the end of canal, and need the module");
  PrintHelpLine("'Sine and DC steps' to be placed at the beginning of canal.");
}

// x brought into [-180, 180) degrees; a value already there is returned unchanged.
double WrapDegrees(double x) { return x - 360 * std::floor((x + 180) / 360); }

// The last "Sine and DC steps" before the current position, 0 when there is none.
int GeneratorPosition() {
  // The search resumes one position after each hit and stops at the current position, so with
  // generators at 2 and 5 and the measurement at 4 the result is 2.
  int found = 0;
  for (int pos = CanalPositionOf(kSineDcStepsTitle); pos > 0 && pos < S.CurrentPos;
       pos = CanalPositionOf(kSineDcStepsTitle, pos + 1))
    found = pos;
  return found;
}

// True when the user can answer the menu; with waits skipped or in batch no key ever comes.
bool KeysCanCome() { return S.SkipWaits == "N" && !platform::Front().Batch(); }

// A number printed in ColorKeys amid text in colour 7.
void PrintKeyNumber(double v) {
  Color(S.ColorKeys);
  Print(NumText(v));
  Color(7);
}

// Drawn at the start of each pass of the loop in Measure, so it shows the El of the previous pass,
// or 2 at first. Measure's minimum of 4 periods and AskEl's upper limit keep the printed nbsin -
// el positive.
void Explain(int nbsin, int el) {
  Color(7);
  Cls();
  Locate(5, 1);
  PrintLn("Differential gain (DG) and differential phase (DP) are computed for any sine");
  PrintLn("period. ");
  PrintLn();
  Print("There are");
  PrintKeyNumber(nbsin);
  Print(" sine periods per step.  Now, El=");
  PrintKeyNumber(el);
  PrintLn();
  PrintLn("Near a transition between steps, results of El/2 periods before transition");
  PrintLn("and El/2 periods after transition are replaced by the arithmetic mean of");
  PrintLn("results of periods just before and after.");
  PrintLn();
  Print("On a given step, results of the");
  PrintKeyNumber(nbsin - el);
  PrintLn(" remaining periods must be on a same");
  PrintLn("horizontal line.");
  PrintLn("If not, increase the FFT frame bandwidth (e.g. by increasing N).");
  PrintLn("If no ordinates graduation appears, the peak to peak variation of DG (or DP)");
  PrintLn("is less than 1% (or 1 degree).");
  PrintLn();
}

// El edited until it is even and smaller than Nbsin.
int AskEl(int nbsin, int el) {
  const int row = CsrLin();
  for (;;) {
    Locate(row, 1);
    double typed =
        Val(EditField("Nb. of periods per step to eliminate, El (even)", Trim(Str(el)), "", 2, "ENT+", 3, 70));
    int value = ClampToInt(typed);
    if (value >= 0 && value % 2 == 0 && value < nbsin) return value;
    Beep();
  }
}

// Expects the smoothed curves: with raw ones the disturbed periods around the transitions would
// count in the totals.
void ShowTotals(const std::vector<double>& dg, const std::vector<double>& dp) {
  Locate(23, 1);
  PrintLn(" Total variation of DG =" + Using("###.##", TotalVariation(dg)) + " %");
  Print(" Total variation of DP =" + Using("###.##", TotalVariation(dp)) + " degree");
}

// The mean phase as the abscissa title shows it: rounded to hundredths, so that a rounding
// residue such as -1.4E-14 does not read as -1.42.
std::string MeanPhaseTitle(double meanPhase) {
  std::string shown = Left(Str(std::floor(meanPhase * 100 + 0.5) / 100), 5);
  return "Mean phase = " + shown + " degree" + Space(33) + "Step number";
}

void Plot(const std::string& choice, const std::vector<double>& dg, const std::vector<double>& dp, int npa,
          double meanPhase) {
  const int c = static_cast<int>(dg.size());
  Array<double> first(0, c - 1), second(0, c - 1);
  Array<std::string> labels(0, 6);
  labels(0) = "DGDP";
  labels(5) = StrSingle((c - 1.0) / npa);
  labels(6) = ".5";
  // For DGDP the first curve is the phase and the second the gain. For a single choice both
  // references name the same data, so the two curves coincide, and the labels follow the same
  // rule.
  const std::vector<double>& a = choice == "DG" ? dg : dp;
  // The names of the two curves, for the plot's files (the screen shows only the title).
  labels(3) = choice == "DG" ? "Differential gain (%)" : "Differential phase (degrees)";
  labels(4) = choice == "DP" ? "Differential phase (degrees)" : "Differential gain (%)";
  const std::vector<double>& b = choice == "DP" ? dp : dg;
  for (int e = 0; e < c; ++e) {
    first(e) = a[static_cast<size_t>(e)];
    second(e) = b[static_cast<size_t>(e)];
  }
  if (choice == "DG") {
    labels(1) = "Diff. gain in %";
    labels(2) = Space(60) + "Step number";
  } else if (choice == "DP") {
    labels(1) = "Diff. phase in degree";
    labels(2) = MeanPhaseTitle(meanPhase);
  } else {
    labels(1) = "Diff. gain and phase in % and degree";
    labels(2) = MeanPhaseTitle(meanPhase);
  }
  std::string arrays = "SPE", answer = "N", eye = "N";
  PlotArrays(c, first, second, "", "R", arrays, labels, answer, eye);
}

// The checks run from cheapest to most specific, and the frame is not touched until they have all
// passed.
void Measure() {
  const int pos = GeneratorPosition();
  if (pos == 0) {
    MessageBox("No " + std::string(kSineDcStepsTitle) + " module upstream !");
    return;
  }
  // The layout is read from the generator's own parameters rather than asked for again, so the two
  // modules cannot disagree on steps, periods, frequency or amplitude.
  const SineDcShape shape =
      ReadSineDcShape(S.CanalParam(pos, 2), S.CanalParam(pos, 3), S.CanalParam(pos, 4), S.CanalParam(pos, 5));
  // With 4 periods the starting El of 2 still leaves 2 untouched periods in a step.
  if (shape.nbsin < 4) {
    MessageBox("Too small number of sine periods per step");
    return;
  }
  const std::string fault = SineDcFrameFault(shape);
  if (!fault.empty()) {
    EndRun(fault);
    return;
  }
  // Written as a negated comparison so that a NaN is refused as well; the amplitude is a divisor
  // in MeasureDgDp.
  if (!(shape.ac > 0)) {
    EndRun("The sine amplitude Ac of '" + std::string(kSineDcStepsTitle) + "' must be positive");
    return;
  }
  PrintLn("Differential gain and differential phase computation");
  PrintLn();
  // MeasureDgDp reads S.A as time samples, so a spectrum has to be transformed first.
  if (S.Domain == "F") FFT(S.A, S.B);
  const DgDpMeasure m = MeasureDgDp(shape.nbsin, shape.npa, shape.fs, shape.ac);

  const bool interactive = KeysCanCome();
  int el = 2;
  for (;;) {
    Explain(shape.nbsin, el);
    std::string choice;
    if (interactive) {
      el = AskEl(shape.nbsin, el);
      PrintLn();
      choice = EditField("DG   DP   DGDP end", "", "", 4, "FL00", 3, 70);
      if (choice == "END") return;
    }
    // Smoothing starts from the raw m.dg and m.dp on each pass, so trying El = 6 and then El = 2
    // gives the same curves as El = 2 alone.
    const std::vector<double> dg = SmoothTransitions(m.dg, shape.nbsin, shape.npa, el);
    const std::vector<double> dp = SmoothTransitions(m.dp, shape.nbsin, shape.npa, el);
    ShowTotals(dg, dp);
    WaitKey(-1);
    // Without keys there is a single pass with El = 2: the totals are shown and nothing is
    // plotted, as no choice was made.
    if (!interactive) return;
    Plot(choice, dg, dp, shape.npa, m.meanPhase);
  }
}

}  // namespace

// Takes a one-bin Fourier sum over each block of p samples. When a block spans a whole sine
// period, the constant level of the step cancels out of the sum, and blocks start at the same
// point of the sine, so their phases can be compared directly.
DgDpMeasure MeasureDgDp(int nbsin, int npa, double fs, double ac) {
  const int c = nbsin * npa;
  // Samples per sine period: N = 1024 with 8 steps of 8 periods gives 1024 / 64 = 16.
  const int p = CInt(static_cast<double>(S.N) / c);
  const double w = -kTwoPi * fs * S.dT;
  std::vector<double> cosine(static_cast<size_t>(p)), sine(static_cast<size_t>(p));
  for (int f = 0; f < p; ++f) {
    cosine[static_cast<size_t>(f)] = std::cos(f * w);
    sine[static_cast<size_t>(f)] = std::sin(f * w);
  }
  DgDpMeasure m;
  m.dg.resize(static_cast<size_t>(c));
  m.dp.resize(static_cast<size_t>(c));
  for (int e = 0; e < c; ++e) {
    double re = 0, im = 0;
    for (int f = 0; f < p; ++f) {
      double a = S.A(p * e + f);
      re += a * cosine[static_cast<size_t>(f)];
      im += a * sine[static_cast<size_t>(f)];
    }
    // A sine of peak-to-peak value ac sums to p * ac / 4. With p = 16 and ac = 2 that is 8, which
    // gives 0 %; a sum of 7.6 gives -5 %.
    m.dg[static_cast<size_t>(e)] = (std::hypot(re, im) / (p * ac) * 4 - 1) * 100;
    m.dp[static_cast<size_t>(e)] = PhaseOf(re, im) * 180 / kPi;
  }
  // Mean phase of the middle periods of the steps. A phase that lies across -180/180 from the
  // first one is counted on the same side, so that phases near 180 degrees do not average to 0.
  const double first = m.dp[static_cast<size_t>(CInt(nbsin / 2.0))];
  double sum = 0;
  for (int k = 0; k < npa; ++k) {
    // The middle period is the one furthest from the transitions: for Nbsin = 10 these are periods
    // 5, 15, 25 and so on.
    double phase = m.dp[static_cast<size_t>(CInt(k * static_cast<double>(nbsin) + nbsin / 2.0))];
    if (phase - first > 180) phase -= 360;
    if (phase - first < -180) phase += 360;
    sum += phase;
  }
  // Middle phases of 179 and -179 are summed as 179 and 181. Their mean of 180 wraps to -180, and
  // the deviations below become -1 and 1 degree after wrapping.
  m.meanPhase = WrapDegrees(sum / npa);
  for (double& phase : m.dp) phase = WrapDegrees(phase - m.meanPhase);
  return m;
}

// With Nbsin = 10 and El = 4, the transition at period 10 has periods 8 to 11 replaced by the mean
// of periods 7 and 12. El = 0 returns the values unchanged.
std::vector<double> SmoothTransitions(const std::vector<double>& values, int nbsin, int npa, int el) {
  const int c = nbsin * npa, half = el / 2;
  std::vector<double> out = values;
  // The remainder of a negative number is negative in C++, hence the added c: with c = 80, period
  // -3 becomes 77, near the end of the cyclic frame.
  const auto at = [&](int e) { return static_cast<size_t>(((e % c) + c) % c); };
  for (int k = 0; k < npa; ++k) {
    const int b = k * nbsin;
    // Read from values and not from out, so a mean never depends on periods already replaced at
    // another transition.
    const double mean = (values[at(b - half - 1)] + values[at(b + half)]) / 2;
    for (int d = 0; d < half; ++d) {
      out[at(b + d)] = mean;
      out[at(b - d - 1)] = mean;
    }
  }
  return out;
}

double TotalVariation(const std::vector<double>& values) {
  // Values 2 and 5 give 5 and not 3, because 0 belongs to the span; -1 and 3 give 4.
  double high = -1e-300, low = 1e-300;
  for (double v : values) {
    if (v > high) high = v;
    if (v < low) low = v;
  }
  return high - low;
}

void DifferentialGainPhase() {
  if (S.Action == "BEGIN") {
    DescribeModule("Differential gain/phase", {});
  } else if (S.Action == "HELP") {
    Help();
  } else if (S.Action != "EXCEPT" && S.Action != "RESULT") {
    Measure();
  }
}
