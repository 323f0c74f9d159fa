#include "modules/digital/coherent_demodulation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/binary_double.h"
#include "dsp/spectral.h"
#include "frame/frame_spectral.h"
#include "frame/noise_bandwidth.h"
#include "modules/digital/error_rate.h"
#include "modules/module_kit.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

constexpr double kNoNoise = 1e30;  // amplitude ratio of a noiseless channel

// The parameters as numbers; 999 asks the module to find the value.
struct Settings {
  double bandwidth = 0;                   // parameter 1, displayed frequency unit
  std::string mode;                       // "ALG" (fast) or "BER" (precise)
  double berTh = 0;                       // parameter 3, theoretical BER
  double phase = 0, delay = 0, gain = 0;  // parameters 4..6: degrees, time unit, dB
  // The comparison is exact, which works because 999 has an exact representation in a double.
  bool Optimised(double v) const { return v == 999; }
};

Settings ReadSettings() {
  Settings p;
  p.bandwidth = Val(S.Param(1));
  // Any text other than FAST, even an empty one, selects the precise mode.
  p.mode = UCase(Trim(S.Param(2))) == "FAST" ? "ALG" : "BER";
  p.berTh = Val(S.Param(3));
  p.phase = Val(S.Param(4));
  p.delay = Val(S.Param(5));
  p.gain = Val(S.Param(6));
  return p;
}

std::vector<std::string> Parameters() {
  return {ParamDef("RF noise bandwidth (if 999, noise BW is computed)      ", " 999", "10", "CH+0", "    UF"),
          ParamDef("Optimisation method            fast    precise         ", "FAST", " 7", "FL31", "      "),
          ParamDef("Theoretical BER (0 if 999)                             ", "1D-4", "10", "CH+0", "      "),
          ParamDef("Phase-shift to apply to signal. If 999, optimal Ph.Sh. ", " 999", "10", "CHIF", "degree"),
          ParamDef("Delay to apply to signal.       If 999, optimal delay  ", " 999", "10", "CHIF", "    UT"),
          ParamDef("Gain to apply to signal.        If 999, optimal  gain  ", " 999", "10", "CHIF", "    dB")};
}

void Help() {
  PrintHeading("Carrier recovery, coherent demodulation, timing recovery");
  PrintHelpLine("The number of symbols in the frame, the modulation type are set");
  PrintHelpLine("by the upstream 'Digital modulator' module.");
}

void AtColumn(int column) { Locate(CsrLin(), column); }

// Sum of the N power-response values of the NBW file (as this run recorded them, or, outside a
// run, as the file holds them); missing values count as 0.
double NoiseBandwidthFileSum() {
  double recorded;
  if (RecordedNoiseBandwidth(recorded)) return recorded;
  std::string bytes;
  if (!platform::ReadWholeFile(S.TempPath + "NBW", bytes)) return 0;
  size_t count = std::min(static_cast<size_t>(S.N), bytes.size() / 8);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += GetDoubleLE(p + 8 * i);
  return sum;
}

// True when some noise level gives the bit error rate `ber` (0 < ber < K); otherwise says so.
bool TheoreticalBerPossible(double ber) {
  double k, aq, r;
  TheoryConstants(k, aq, r);
  // Compute passes ber / k to InvErfc and takes the logarithm of the result, so the quotient must
  // lie strictly between 0 and 1. A NaN fails both comparisons and is refused too.
  if (ber > 0 && ber < k) return true;
  MessageBox("Theoretical BER out of range:@it must lie above 0 and below" + Str(k));
  return false;
}

// The figure a tuning reached: the BER (mode "BER") or the RMS error in percent.
double Figure(const std::string& mode, double g, double phi, double b) {
  if (mode == "BER") {
    double ber;
    int errors;
    SymbolBer(g, phi, 0, b, ber, errors);
    return ber;
  }
  return 100 * RmsError(g, phi, 0);
}

// The figure after a tuning line, at column 47.
void ShowFigure(const std::string& mode, double figure) {
  AtColumn(47);
  if (mode == "BER") {
    PrintLn("BER" + Using("##.##^^^^", figure));
  } else {
    PrintLn("RMS error" + Using("###.##", figure) + " %");
  }
}

// A given phase (degrees) or gain (dB) replaces the tuned one.
void ApplyGiven(const Settings& p, double& g, double& phi) {
  // Called after each tuning pass, because TunePhaseGain may have changed a value the user fixed.
  // The gain is an amplitude ratio: 6 dB gives 10^(6/20), about 1.995.
  if (!p.Optimised(p.phase)) phi = p.phase * kPi / 180;
  if (!p.Optimised(p.gain)) g = std::pow(10.0, p.gain / 20);
}

void ShowBer(double ber) {
  AtColumn(28);
  Print("BER =" + Using("##.##^^^^", ber));
}

// One tuning of the receiver: its line's title and the figure it reached.
struct TuningStage {
  std::string title;
  std::string mode;  // "BER": the figure is a bit error rate; otherwise an RMS error in percent
  double figure = 0;
  bool blankLineAfter = true;
};

// What the demodulation found on the frame.
struct Demodulation {
  std::vector<TuningStage> stages;
  double g = 1, phi = 0, delta = 0;  // gain, phase (radians), sampling delay (samples)
  double ber = 0;                    // for the theoretical C/N in the Nyquist bandwidth
  bool inNoiseBandwidth = false;     // with the noise bandwidth taken into account as well:
  double berInNoiseBandwidth = 0;
  double rmsPercent = 0;
};

// Delays the frame, tunes phase, gain and sampling instant as the settings ask, applies the phase
// and counts the errors (ResidualErrors) at noise level b (kNoNoise: none); `excess` is the noise
// bandwidth over the Nyquist bandwidth, as an amplitude ratio.
Demodulation Demodulate(const Settings& p, int samplesPerSymbol, double b, bool noisy, double excess) {
  Demodulation d;
  double tau0 = p.Optimised(p.delay) ? -S.GroupDelay : p.delay * S.Ut;
  if (tau0 != 0) TimeFreqShift(S.A, S.B, "TA", tau0);

  bool offset = S.ModVariant == "OFFSET";
  bool tune = p.Optimised(p.phase) || p.Optimised(p.gain);
  if (tune) {
    TunePhaseGain(d.g, d.phi, offset ? "ERR" : "ALG", b);
    ApplyGiven(p, d.g, d.phi);
    d.stages.push_back({"Coarse tuning of Phase and Gain : ", "ALG", Figure("ALG", d.g, d.phi, b), true});
  }
  if (p.Optimised(p.delay) && samplesPerSymbol > 2) {
    TuneSamplingInstant(d.g, d.phi, d.delta, p.mode, b);
    TimeFreqShift(S.A, S.B, "TA", -d.delta * S.dT);
    d.stages.push_back({"Optimisation of sampling instant: ", p.mode, Figure(p.mode, d.g, d.phi, b), true});
  }
  if (tune) {
    TunePhaseGain(d.g, d.phi, offset ? "ERR" : p.mode, b);
    ApplyGiven(p, d.g, d.phi);
    d.stages.push_back({"Fine tuning of Phase and Gain: ", p.mode, Figure(p.mode, d.g, d.phi, b), false});
  }
  ApplyGiven(p, d.g, d.phi);
  if (!(d.g > 0)) throw BasicError(kIllegalFunctionCall);  // logarithm of a null gain

  ComplexGain(1, d.phi);
  SymbolBer(d.g, 0, 0, b, d.ber, S.ResidualErrors);
  if (std::abs(S.NoiseBwExcessDb) >= 0.01 && noisy) {
    d.inNoiseBandwidth = true;
    SymbolBer(d.g, 0, 0, b / excess, d.berInNoiseBandwidth, S.ResidualErrors);
  }
  d.rmsPercent = 100 * RmsError(d.g, 0, 0);
  return d;
}

void Compute(const Settings& p) {
  if (!DigitalModulatorUpstream()) {
    EndRun("No digital modulator upstream:@the coherent demodulation has no symbols to compare with");
    return;
  }
  if (p.berTh != 999 && !TheoreticalBerPossible(p.berTh)) {
    EndRun();
    return;
  }
  const int samplesPerSymbol = SamplesPerSymbol();
  if (!(S.dT > 0)) throw BasicError(kDivisionByZero);
  double rs = 1.0 / samplesPerSymbol / S.dT;

  double bw = p.Optimised(p.bandwidth) ? NoiseBandwidthFileSum() * S.dF : p.bandwidth * S.Uf;
  if (bw == 0) {
    EndRun("Noise bandwith is null !");
    return;
  }
  if (!(bw > 0)) throw BasicError(kIllegalFunctionCall);  // logarithm of a negative bandwidth
  Print("Noise bandwidth = " + Using("#####.###", bw / S.Uf) + " " + S.FreqUnit);
  AtColumn(40);
  PrintLn("Nyquist RF bandwith = " + Using("#####.###", rs / S.Uf) + " " + S.FreqUnit);
  PrintLn();
  S.NoiseBwExcessDb = 10 * std::log10(bw / rs);
  double excess = std::pow(10.0, S.NoiseBwExcessDb / 20);

  bool noisy = p.berTh != 999;
  double b = kNoNoise, cn = 0;
  if (noisy) {
    double k, aq, r;
    TheoryConstants(k, aq, r);
    b = aq * InvErfc(p.berTh / k);
    cn = 20 * std::log10(b);
    Print("Theoretical C/N corresponding to BER = " + NumText(p.berTh) + " is " + Using("###.##", cn));
    if (r != 1) Print("(" + Using("###.##", cn + 20 * std::log10(r)) + ")");
    PrintLn(" dB");
  }
  if (S.ModType == "PM" && (S.ModVariant == "LIN" || S.ModVariant == "SINUS"))
    PrintLn("(for a " + Trim(Str(S.ModStates)) + "PSK modulation)");
  PrintLn();

  const Demodulation d = Demodulate(p, samplesPerSymbol, b, noisy, excess);
  for (const TuningStage& stage : d.stages) {
    Print(stage.title);
    ShowFigure(stage.mode, stage.figure);
    if (stage.blankLineAfter) PrintLn();
  }
  PrintLn();
  S.DemodGainDb = 20 * std::log10(d.g);
  double degrees = d.phi * 180 / kPi;
  double tau = p.Optimised(p.delay) ? -S.GroupDelay - d.delta * S.dT : p.delay * S.Ut;
  Color(S.ColorWarn);
  Print(std::string(p.Optimised(p.delay) ? "" : "Given ") + "Delay " + Using("#######.##", tau / S.Ut) + " " +
        S.TimeUnit);
  AtColumn(28);
  Print(std::string(p.Optimised(p.gain) ? "" : "Given ") + "Gain " + Using("###.##", S.DemodGainDb) + " dB");
  AtColumn(52);
  PrintLn(std::string(p.Optimised(p.phase) ? "" : "Given ") + "Phase-shift " + Using("####.##", degrees) + " \xF8");
  PrintLn();
  Color(7);

  if (noisy) {
    PrintLn("For C/N =" + Using("###.##", cn) + " dB in Nyquist bandwidth:");
    PrintLn();
  }
  ShowBer(d.ber);
  if (d.inNoiseBandwidth) {
    PrintLn(" not taking into account the noise BW");
    ShowBer(d.berInNoiseBandwidth);
    PrintLn("     taking into account the noise BW");
  } else {
    PrintLn();
  }
  PrintLn();
  Print("Number of residual errors ");
  PrintNum(S.ResidualErrors);
  PrintLn();

  const double ber = d.inNoiseBandwidth ? d.berInNoiseBandwidth : d.ber;
  PublishResults(
      {bw / S.Uf, degrees, tau / S.Ut, S.DemodGainDb, ber, static_cast<double>(S.ResidualErrors), d.rmsPercent});
  WaitKey(-1);
}

// The run with the settings read from the parameters.
void ComputeFromSettings() { Compute(ReadSettings()); }

}  // namespace

const ModuleDescriptor& CoherentDemodulation() {
  static const ModuleDescriptor module{
      30,
      "*Coherent demodulation",
      LibraryGroup::kDigital,
      Parameters(),
      Help,
      nullptr,
      ComputeFromSettings,
      {"Equivalent RF noise bandwidth", "Rotation applied to the signal, in degrees",
       "Delay applied to the signal, in time units", "Gain for minimum BER, in dB",
       "BER, taken into account noise BW, for the theorical C/N", "Number of residual errored symbols",
       "RMS error, in %"},
  };
  return module;
}
