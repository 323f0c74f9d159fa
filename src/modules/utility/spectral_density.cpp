#include "modules/utility/spectral_density.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/comment_editor.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

namespace {

constexpr int kMaxFrequencies = 16;

std::vector<std::string> Parameters() {
  return {ParamDef("Measuring bandwidth unit       Hz  kHz MHz GHz   ", " kHz", " 3", "fl31", "  "),
          ParamDef("Measuring bandwidth, expressed in the above unit ", "   4", "10", "CH+0", "  "),
          ParamDef("Computation bandwidth, expressed in the same unit", " 400", "10", "CH+0", "  "),
          ParamDef("0 dB reference power, in Watts                   ", "   5", "10", "CH+0", "  "),
          ParamDef("Number of frequencies, from 1 to 16              ", "   2", " 2", "EN+0", "  "),
          ParamDef("Differences from central frequency (next line)   ", "    ", "  ", "    ", "  "),
          ParamDef("               !                                 ", "0,10", "64", "  ! ", "UF")};
}

void Help() {
  PrintHeading("Spectral density");
  PrintHelpLine("The spectral density is computed in the computation bandwidth and");
  PrintHelpLine("displayed, after rule of three, in the measuring bandwidth.");
  PrintHelpLine("Preferably, computation bandwith and frequency differences are multiples");
  PrintHelpLine("of dF.");
  PrintHelpLine("For an accuracy of # 1 dB, the computation bandwidth must include");
  PrintHelpLine("about 20 samples.");
}

// The parameters as numbers, read again at every action.
struct Settings {
  std::string unit;           // unit of both bandwidths
  double measuring = 0;       // Bm, in `unit`
  double computation = 0;     // Bc, in `unit`
  double referenceWatts = 0;  // P0: the watts a signal of unit power stands for
  int count = 0;              // number of frequencies
};

Settings ReadSettings() {
  Settings s;
  s.unit = Trim(S.Param(1));
  s.measuring = Val(S.Param(2));
  s.computation = Val(S.Param(3));
  s.referenceWatts = Val(S.Param(4));
  double count = Val(S.Param(5));
  s.count = ClampToInt(count);
  // The list of differences holds exactly one value per frequency.
  S.FieldType(7) = "CO" + S.Param(5);
  return s;
}

// Hertz per unit of the bandwidths; 0 for a unit the choice field does not offer.
double UnitFactor(const std::string& unit) {
  const std::string u = UCase(unit);
  if (u == "HZ") return 1;
  if (u == "KHZ") return 1e3;
  if (u == "MHZ") return 1e6;
  if (u == "GHZ") return 1e9;
  return 0;
}

// The odd number of spectral samples averaged: the computation bandwidth in samples, rounded down,
// plus one when even; at least 1, and at most N - 1 so that no sample counts twice.
int WindowSamples(const Settings& s) {
  double w = Int(UnitFactor(s.unit) * s.computation / S.dF);
  if (!(w >= 1)) w = 1;
  if (w > S.N - 1) w = S.N - 1;
  int samples = static_cast<int>(w);
  return samples % 2 == 0 ? samples + 1 : samples;
}

// After the list of differences: the window in samples, centred on the next row.
void ShowWindow(const Settings& s) {
  if (S.dF == 0 || UnitFactor(s.unit) == 0) return;
  const int row = CsrLin() + 1;
  if (row > 24) return;
  Locate(row, 4);
  Print(Space(75));
  const std::string text = Str(WindowSamples(s)) + " samples";
  Locate(row, 42 - CInt(text.size() / 2.0));
  Color(S.ColorBack, 7);
  Print(text);
  Color(7, 0);
}

void ListResults(const Settings& s) {
  Locate(12, 1);
  PrintLn("1  Spectral density in dBW/xkHz at frequency # 1");
  PrintLn("..");
  PrintLn("16 ");
  std::vector<std::string> names;
  for (int j = 1; j <= s.count && j <= kMaxFrequencies; ++j)
    names.push_back("Spectral density in dBW/" + Trim(S.Param(2)) + " " + s.unit + " at frequency #" + Str(j));
  KeepResultNames(names);
}

// What a canal file may hold and the parameter screen would have refused; false (and the end of the
// run, after a message) when the measure cannot be made.
bool Usable(const Settings& s) {
  if (s.count < 1 || s.count > kMaxFrequencies) {
    EndRun("Spectral density: the number of frequencies must lie between 1 and 16");
    return false;
  }
  if (UnitFactor(s.unit) == 0) {
    EndRun("Spectral density: the bandwidth unit must be Hz, kHz, MHz or GHz");
    return false;
  }
  if (!(s.measuring > 0 && s.computation > 0 && s.referenceWatts > 0)) {
    EndRun("Spectral density: the bandwidths and the reference power must be above 0");
    return false;
  }
  if (S.dF == 0) {
    EndRun("Spectral density: no signal upstream (the frame has no frequency step)");
    return false;
  }
  return true;
}

// The differences of parameter 7, in the display frequency unit: `count` items separated by
// commas, the last one being what remains.
std::vector<double> Differences(int count) {
  std::vector<double> values;
  std::string rest = S.Param(7), item;
  for (int j = 1; j < count; ++j) {
    TakeItem(rest, item, ",");
    values.push_back(Val(item));
  }
  values.push_back(Val(rest));
  return values;
}

// Power of the spectral samples k0 - h .. k0 + h, the indices taken round the frame.
double WindowPower(double k0, int h) {
  const long long n = S.N;
  long long centre = static_cast<long long>(std::fmod(k0, static_cast<double>(n)));
  double power = 0;
  for (long long k = -h; k <= h; ++k) {
    const int i = static_cast<int>(((centre + k) % n + n) % n);
    power += S.A(i) * S.A(i) + S.B(i) * S.B(i);
  }
  return power;
}

// The measure at every frequency, printed and published; false when a difference is too large to
// be a number of samples.
bool Measure(const Settings& s) {
  for (int k = S.Result.Lower(); k <= S.Result.Upper(); ++k) S.Result(k).clear();
  const double fu = UnitFactor(s.unit);
  const int w = WindowSamples(s);
  const int h = (w - 1) / 2;
  PrintLn("Computation bandwidth adjusted to" + Str(w * S.dF / fu) + " " + s.unit + " (" + Str(w) + " samples)");
  PrintLn();
  Print("Frequency difference adjusted to (" + S.FreqUnit + ")");
  Locate(CsrLin(), 40);
  PrintLn("Spectral density (dBW/" + S.Param(2) + " " + s.unit + ")");
  PrintLn();
  const std::vector<double> differences = Differences(s.count);
  for (size_t j = 0; j < differences.size(); ++j) {
    const double k0 = Int(differences[j] * S.Uf / S.dF + 0.5);
    if (!std::isfinite(k0)) {
      EndRun("Spectral density: frequency difference" + Str(differences[j]) + " out of range");
      return false;
    }
    Locate(CsrLin(), 15);
    PrintNum(k0 * S.dF / S.Uf);
    Locate(CsrLin(), 50);
    double d = WindowPower(k0, h) / ((2 * h + 1) * S.dF) * s.computation * fu;
    d = d * s.referenceWatts * S.dF * S.dF;
    const double inBandwidth = d * s.measuring / s.computation;
    double density = 0;
    if (inBandwidth > 0) {
      density = 10 * std::log10(inBandwidth);
      if (!std::isfinite(density)) throw BasicError(kOverflow);
      PrintLn(Using("#####.##", density));
    } else {
      PrintLn("- infinity");
    }
    S.Result(static_cast<int>(j) + 1) = Str(density);
  }
  return true;
}

void ShowKeys() {
  ClearKeyLine();
  Locate(25, 12);
  KeyLabel("Modification of parameters   ", S.ColorKeys);
  KeyLabel("Notice   ", S.ColorKeys);
  KeyLabel("Comment   ", S.ColorKeys);
  KeyLabel("Quit", S.ColorKeys);
  Color(7, S.ColorBack);
}

// The keys after a measure; true when the parameters were modified and the measure is to be made
// again. No key at all (waits skipped, a batch run) ends as "Q" does.
bool ModifyAfterKeys() {
  ShowKeys();
  for (;;) {
    int ch = 0, scan = 0;
    WaitKey(0, ch, scan);
    if (ch == 0 && scan == 0) return false;
    switch (std::toupper(ch)) {
      case 'M': {
        std::string move;
        HookParamScreen(S.CurrentPos, move);
        Cls();
        return true;
      }
      case 'N':
        HelpViewer("Spectral density");
        ShowKeys();
        break;
      case 'C':
        EditComment();
        ShowKeys();
        break;
      case 'Q':
        return false;
      default:
        Beep();
        break;
    }
  }
}

void Compute() {
  Settings s = ReadSettings();
  if (!Usable(s)) return;
  if (S.Domain == "T") FFT(S.A, S.B);
  for (;;) {
    if (!Measure(s) || S.SkipWaits != "N" || !ModifyAfterKeys()) return;
    s = ReadSettings();
    if (!Usable(s)) return;
  }
}

FieldCheck Check(int field) {
  const Settings s = ReadSettings();
  FieldCheck answer;
  if (field == 5) answer = s.count > kMaxFrequencies ? Refuse() : SkipFields(1);
  if (field == 7) ShowWindow(s);
  return answer;
}

// "RESULT": the names of the results for the frequencies the parameters give.
void ListResultsOfSettings() { ListResults(ReadSettings()); }

}  // namespace

const ModuleDescriptor& SpectralDensity() {
  static const ModuleDescriptor module{
      9, "*Spectral density", LibraryGroup::kUtilities, Parameters(), Help, Check, Compute, {}, ListResultsOfSettings,
  };
  return module;
}
