#include "modules/digital/coherent_demodulation.h"

#include <algorithm>
#include <cmath>
#include <string>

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
  bool Optimised(double v) const { return v == 999; }
};

Settings ReadSettings() {
  Settings p;
  p.bandwidth = Val(S.Param(1));
  p.mode = UCase(Trim(S.Param(2))) == "FAST" ? "ALG" : "BER";
  p.berTh = Val(S.Param(3));
  p.phase = Val(S.Param(4));
  p.delay = Val(S.Param(5));
  p.gain = Val(S.Param(6));
  return p;
}

void Begin() {
  DescribeModule("*Coherent demodulation",
                 {ParamDef("RF noise bandwidth (if 999, noise BW is computed)      ", " 999", "10", "CH+0", "    UF"),
                  ParamDef("Optimisation method            fast    precise         ", "FAST", " 7", "FL31", "      "),
                  ParamDef("Theoretical BER (0 if 999)                             ", "1D-4", "10", "CH+0", "      "),
                  ParamDef("Phase-shift to apply to signal. If 999, optimal Ph.Sh. ", " 999", "10", "CHIF", "degree"),
                  ParamDef("Delay to apply to signal.       If 999, optimal delay  ", " 999", "10", "CHIF", "    UT"),
                  ParamDef("Gain to apply to signal.        If 999, optimal  gain  ", " 999", "10", "CHIF", "    dB")});
}

void Help() {
  PrintHeading("Carrier recovery, coherent demodulation, timing recovery");
  PrintHelpLine("The number of symbols in the frame, the modulation type are set");
  PrintHelpLine("by the upstream 'Digital modulator' module.");
}

void ResultList() {
  PrintResultNames({"Equivalent RF noise bandwidth", "Rotation applied to the signal, in degrees",
                    "Delay applied to the signal, in time units", "Gain for minimum BER, in dB",
                    "BER, taken into account noise BW, for the theorical C/N", "Number of residual errored symbols",
                    "RMS error, in %"});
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
  if (ber > 0 && ber < k) return true;
  MessageBox("Theoretical BER out of range:@it must lie above 0 and below" + Str(k));
  return false;
}

// The figure after a tuning line at column 47: the BER (mode "BER") or the RMS error in percent.
void ShowFigure(const std::string& mode, double g, double phi, double b) {
  AtColumn(47);
  if (mode == "BER") {
    double ber;
    int errors;
    SymbolBer(g, phi, 0, b, ber, errors);
    PrintLn("BER" + Using("##.##^^^^", ber));
  } else {
    PrintLn("RMS error" + Using("###.##", 100 * RmsError(g, phi, 0)) + " %");
  }
}

// A given phase (degrees) or gain (dB) replaces the tuned one.
void ApplyGiven(const Settings& p, double& g, double& phi) {
  if (!p.Optimised(p.phase)) phi = p.phase * kPi / 180;
  if (!p.Optimised(p.gain)) g = std::pow(10.0, p.gain / 20);
}

void ShowBer(double ber) {
  AtColumn(28);
  Print("BER =" + Using("##.##^^^^", ber));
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
  int nechSymb = CInt(static_cast<double>(S.N) / S.SymbolCount);
  if (!(S.dT > 0)) throw BasicError(kDivisionByZero);
  double rs = 1.0 / nechSymb / S.dT;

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

  double tau0 = p.Optimised(p.delay) ? -S.GroupDelay : p.delay * S.Ut;
  if (tau0 != 0) TimeFreqShift(S.A, S.B, "TA", tau0);

  double g = 1, phi = 0, delta = 0;
  bool offset = S.ModVariant == "OFFSET";
  bool tune = p.Optimised(p.phase) || p.Optimised(p.gain);
  if (tune) {
    Print("Coarse tuning of Phase and Gain : ");
    TunePhaseGain(g, phi, offset ? "ERR" : "ALG", b);
    ApplyGiven(p, g, phi);
    ShowFigure("ALG", g, phi, b);
    PrintLn();
  }
  if (p.Optimised(p.delay) && nechSymb > 2) {
    Print("Optimisation of sampling instant: ");
    TuneSamplingInstant(g, phi, delta, p.mode, b);
    TimeFreqShift(S.A, S.B, "TA", -delta * S.dT);
    ShowFigure(p.mode, g, phi, b);
    PrintLn();
  }
  if (tune) {
    Print("Fine tuning of Phase and Gain: ");
    TunePhaseGain(g, phi, offset ? "ERR" : p.mode, b);
    ApplyGiven(p, g, phi);
    ShowFigure(p.mode, g, phi, b);
  }

  ApplyGiven(p, g, phi);
  PrintLn();
  if (!(g > 0)) throw BasicError(kIllegalFunctionCall);  // logarithm of a null gain
  S.DemodGainDb = 20 * std::log10(g);
  double degrees = phi * 180 / kPi;
  double tau = p.Optimised(p.delay) ? -S.GroupDelay - delta * S.dT : p.delay * S.Ut;
  Color(S.ColorWarn);
  Print(std::string(p.Optimised(p.delay) ? "" : "Given ") + "Delay " + Using("#######.##", tau / S.Ut) + " " +
        S.TimeUnit);
  AtColumn(28);
  Print(std::string(p.Optimised(p.gain) ? "" : "Given ") + "Gain " + Using("###.##", S.DemodGainDb) + " dB");
  AtColumn(52);
  PrintLn(std::string(p.Optimised(p.phase) ? "" : "Given ") + "Phase-shift " + Using("####.##", degrees) + " \xF8");
  PrintLn();
  Color(7);

  ComplexGain(1, phi);
  double ber = 0;
  SymbolBer(g, 0, 0, b, ber, S.ResidualErrors);
  if (noisy) {
    PrintLn("For C/N =" + Using("###.##", cn) + " dB in Nyquist bandwidth:");
    PrintLn();
  }
  ShowBer(ber);
  if (std::abs(S.NoiseBwExcessDb) >= 0.01 && noisy) {
    PrintLn(" not taking into account the noise BW");
    SymbolBer(g, 0, 0, b / excess, ber, S.ResidualErrors);
    ShowBer(ber);
    PrintLn("     taking into account the noise BW");
  } else {
    PrintLn();
  }
  PrintLn();
  Print("Number of residual errors ");
  PrintNum(S.ResidualErrors);
  PrintLn();

  PublishResults({bw / S.Uf, degrees, tau / S.Ut, S.DemodGainDb, ber, static_cast<double>(S.ResidualErrors),
                  100 * RmsError(g, 0, 0)});
  WaitKey(-1);
}

}  // namespace

void CoherentDemodulation() {
  Settings p = ReadSettings();
  if (S.Action == "BEGIN") {
    Begin();
  } else if (S.Action == "HELP") {
    Help();
  } else if (S.Action == "RESULT") {
    ResultList();
  } else if (S.Action != "EXCEPT") {
    Compute(p);
  }
}
