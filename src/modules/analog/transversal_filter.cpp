#include "modules/analog/transversal_filter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_fft.h"
#include "frame/noise_bandwidth.h"
#include "modules/analog/quantizer.h"
#include "modules/analog/raised_cosine_response.h"
#include "modules/digital/digital_modulator.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "store/table_file.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/messages.h"

namespace {

const char kNoModulator[] = "No Digital modulator module upstream !";
const char kArraysOption[] = "Take the 'Arrays' option at screen #1";
constexpr int kNoQuantization = 999;
// Taps whose sum is below this share of the sum of their magnitudes have no DC gain to normalise by.
constexpr double kZeroSum = 1e-12;

std::vector<std::string> Parameters() {
  return {ParamDef("Rolloff File                                       ", "ROLLOFF", " 7", "FL00", " "),
          ParamDef("Name of file   (999 : List)                        ", "  DUMMY", " 8", " DOS", " "),
          ParamDef("Number of upstream and downstream coeff.           ", "     10", " 3", "EN+0", " "),
          ParamDef("Nb. of coeff. quantizing bits (1 to 30, or 999)    ", "      8", " 3", "EN+0", " "),
          ParamDef("Nb. of samples per symbol Nss (divisor of NechSymb)", "      2", " 2", "EN+0", " "),
          ParamDef("Roll-off coefficient                               ", "     50", " 3", "ENT+", "%"),
          ParamDef("Percentage of total roll-off                       ", "     50", " 3", "EN+0", "%"),
          ParamDef("Included in noise bandwidth        Yes No          ", "     NO", " 3", "FL35", " "),
          ParamDef("Filter:   analog  digital dig_hold                 ", " ANALOG", " 8", "FL08", " ")};
}

void Help() {
  PrintHeading("Transversal filter");
  PrintHelpLine("The central coefficient is always equal to one. Th total number of");
  PrintHelpLine("coefficients is equal to 1 + two times the typed number.");
  PrintHelpLine("To simulate a digital multiplier, the coefficients may be quantized");
  PrintHelpLine(
      "(dynamic \xF1"
      "1). Leading zero : see notice of module 'Quantization'");
  PrintHelpLine("Type 999 not to quantize the coefficients.");
}

int ClampedInt(const std::string& text) {
  double v = Val(text);
  return ClampToInt(v);
}

bool FromFile() { return UCase(Left(Trim(S.Param(1)), 1)) == "F"; }

// The last digital modulator placed before the current position sets SymbolCount from its
// number of symbols. Without one, says so and returns false.
bool FindModulator() {
  ModulatorSettings modulator;
  if (!DigitalModulatorAt(LastPositionBefore(S.CurrentPos, DigitalModulator().number), modulator)) {
    MessageBox(kNoModulator);
    return false;
  }
  S.SymbolCount = modulator.symbolCount;
  return true;
}

FieldCheck Check(int field) {
  FieldCheck answer;
  switch (field) {
    case 1:
      if (!FromFile()) answer = SkipFields(1);
      break;
    case 2: {
      std::string name = Trim(S.Param(2));
      if (CheckFileName(name, ".TF")) answer = EditAgain();
      S.Param(2) = name;
      if (!(answer == EditAgain())) answer = SkipFields(1);
      break;
    }
    case 4: {
      int k = ReadQuantizerBits(S.Param(4)).bits;
      if (k > kMaxQuantizerBits && k != kNoQuantization) answer = Refuse();
      break;
    }
    case 5: {
      int nss = ClampedInt(S.Param(5));
      // Samples of the frame per filter sample: a whole number when Nss divides N / Ns.
      if (FindModulator() && S.SymbolCount >= 1 && nss >= 1 && S.N % (S.SymbolCount * nss) != 0) {
        answer = Refuse();
      } else if (FromFile()) {
        answer = SkipFields(2);
      }
      break;
    }
    case 9:
      if (CurrentStorage() == StorageMode::kFiles) MessageBox(kArraysOption);
      break;
    default:
      break;
  }
  return answer;
}

// What "COMPUTE" works with, once checked.
struct Design {
  bool fromFile = false;
  Array<double> fileTaps;  // w(0..2M), earliest tap first ("FILE")
  int m = 0;               // taps on each side of the central one
  QuantizerBits bits;      // kNoQuantization: none
  int nss = 0;             // filter samples per symbol
  int ns = 0;              // symbols of the frame
  int s = 0;               // frame samples between taps
  double r = 0, p = 0;     // roll-off and share, percent ("ROLLOFF")
  bool included = false;
  std::string type;
  bool Quantized() const { return bits.bits != kNoQuantization; }
};

// Reads and checks the parameters (the ".TF" table included, its title printed); a message and
// false when the filter cannot be built.
bool Prepare(Design& d) {
  d.fromFile = FromFile();
  d.m = ClampedInt(S.Param(3));
  d.bits = ReadQuantizerBits(S.Param(4));
  d.nss = ClampedInt(S.Param(5));
  d.r = Val(S.Param(6));
  d.p = Val(S.Param(7));
  d.included = UCase(Left(Trim(S.Param(8)), 1)) != "N";
  d.type = Trim(S.Param(9));
  d.ns = S.SymbolCount;
  if (d.ns < 1) {
    MessageBox(kNoModulator);
    return false;
  }
  if (d.nss < 1) {
    MessageBox("Transversal filter: Nss must be at least 1");
    return false;
  }
  if (d.Quantized() && (d.bits.bits < 1 || d.bits.bits > kMaxQuantizerBits)) {
    MessageBox("Transversal filter: 1 to 30 quantizing bits, or 999");
    return false;
  }
  double spacing = static_cast<double>(S.N) / (static_cast<double>(d.ns) * d.nss);
  d.s = CInt(spacing);
  if (d.s < 1) {
    MessageBox("Transversal filter: Nss is too large,@N / (Ns x Nss) =" + Str(spacing) + " frame samples per tap");
    return false;
  }
  if (d.fromFile) {
    int rows = 0;
    Array<double> unused2, unused3;
    if (!ReadTable(Trim(S.Param(2)), ".TF", rows, 1, d.fileTaps, unused2, unused3)) return false;
    PrintLn();
    if (rows % 2 == 0) {
      MessageBox("Transversal filter: the file " + Trim(S.Param(2)) + ".TF holds" + Str(rows) +
                 " coefficients:@an odd number 1 + 2 M is expected, the central one in the middle");
      return false;
    }
    d.m = (rows - 1) / 2;
  } else if (d.m < 0) {
    MessageBox("Transversal filter: the number of coefficients must not be negative");
    return false;
  }
  if (2.0 * d.m * d.s >= S.N) {
    MessageBox("Transversal filter:" + Str(1 + 2.0 * d.m) + " coefficients spaced by" + Str(d.s) +
               " samples do not fit in the frame of N =" + Str(S.N) + " samples");
    return false;
  }
  return true;
}

int TapIndex(int u, int s) { return ((u * s) % S.N + S.N) % S.N; }

void PrintSetting(const Design& d) {
  PrintLn(NumText(d.nss) + "samples per symbol for filter," + NumTextSingle(static_cast<double>(S.N) / d.ns) +
          " in the program");
  PrintLn(NumText(d.m) + "coeff. upstream and downstream");
  PrintLn("Coeff. quantized with" + NumText(d.bits.bits) + " bits");
  PrintLn("Type of filter " + d.type);
}

// FilterRe() / FilterIm() (all zero) receive the impulse response of the raised cosine whose
// Nyquist bandwidth is the symbol rate, cut to the 1 + 2 M taps.
void RaisedCosineTaps(const Design& d) {
  double r = d.r / 100, p = d.p / 100;
  double half = d.ns / 2.0;
  double kLow = std::floor(half * (1 - r)) + 1;
  double kHigh = std::floor(half * (1 + r));
  S.FilterRe(0) = 1;
  for (int u = 1; u <= S.N / 2; ++u) {
    double h = 0;
    if (kLow <= u && u <= kHigh) {
      h = RaisedCosineTransitionGain(u / static_cast<double>(d.ns) * 2, r, p);
    } else if (u < kLow) {
      h = 1;
    }
    S.FilterRe(u) = h;
    S.FilterRe(S.N - u) = h;
  }
  S.Domain = "F";
  FFT(S.FilterRe, S.FilterIm);
  for (int i = 0; i < S.N; ++i) {
    int distance = std::min(i, S.N - i);
    if (distance % d.s != 0 || distance / d.s > d.m) {
      S.FilterRe(i) = 0;
      S.FilterIm(i) = 0;
    }
  }
}

// The taps quantized with the central one as the dynamic; false (with a message) when the taps
// have no DC gain or the central tap, the quantizer's reference, is 0.
bool QuantizeTaps(const Design& d) {
  double centre = S.FilterRe(0);
  if (d.Quantized()) {
    if (centre == 0) {
      MessageBox("Transversal filter: the central coefficient is 0,@the coefficients cannot be quantized");
      return false;
    }
    int levels = QuantizerLevels(d.bits.bits);
    for (int u = -d.m; u <= d.m; ++u) {
      int v = TapIndex(u, d.s);
      if (v != 0) S.FilterRe(v) = Quantize(S.FilterRe(v), centre, levels, d.bits.zeroLevel);
    }
  }
  double sum = 0, magnitude = 0;
  for (int u = -d.m; u <= d.m; ++u) {
    sum += S.FilterRe(TapIndex(u, d.s));
    magnitude += std::fabs(S.FilterRe(TapIndex(u, d.s)));
  }
  if (!(std::fabs(sum) > kZeroSum * magnitude)) {
    MessageBox("Transversal filter: the coefficients sum to 0,@the filter has no DC gain");
    return false;
  }
  return true;
}

// The response of the taps on the frequency grid, with a DC gain of 1, and the hold when asked.
void Response(const Design& d) {
  S.Domain = "T";
  FFT(S.FilterRe, S.FilterIm);
  double g0 = std::sqrt(S.FilterRe(0) * S.FilterRe(0) + S.FilterIm(0) * S.FilterIm(0));
  if (g0 == 0) throw BasicError(kDivisionByZero);
  for (int i = 0; i < S.N; ++i) {
    S.FilterRe(i) /= g0;
    S.FilterIm(i) /= g0;
  }
  if (UCase(d.type) != "DIG_HOLD") return;
  for (int i = 1; i <= S.N / 2; ++i) {
    double w = i / (static_cast<double>(d.ns) * d.nss) * kPi;
    double hold = std::sin(w) / w;
    S.FilterRe(i) *= hold;
    S.FilterIm(i) *= hold;
    if (i == S.N / 2) continue;
    S.FilterRe(S.N - i) *= hold;
    S.FilterIm(S.N - i) *= hold;
  }
}

// RW with no gain; false when it failed (its message is shown).
bool Transfer(Array<double>& re, Array<double>& im, const std::string& operation, const std::string& name) {
  std::string op = operation, comment;
  RW(re, im, op, S.TempPath + name, comment, 0, 0);
  return op != "ERROR";
}

void Compute() {
  bool arrays = CurrentStorage() != StorageMode::kFiles;
  if (!arrays) MessageBox(kArraysOption);
  if (!FindModulator() || !arrays) {
    EndRun();
    return;
  }
  Design d;
  if (!Prepare(d)) {
    EndRun();
    return;
  }
  // The visualisation arrays are parked while they serve as work space.
  if (!Transfer(S.FilterRe, S.FilterIm, "W", "TRANS_F")) {
    EndRun();
    return;
  }
  S.FilterRe.Redim(0, S.N - 1);
  S.FilterIm.Redim(0, S.N - 1);
  std::string domain = S.Domain;
  if (d.fromFile) {
    for (int u = -d.m; u <= d.m; ++u) S.FilterRe(TapIndex(u, d.s)) = d.fileTaps(u + d.m);
  }
  PrintSetting(d);
  if (!d.fromFile) RaisedCosineTaps(d);
  if (!QuantizeTaps(d)) {
    S.Domain = domain;
    Transfer(S.FilterRe, S.FilterIm, "R", "TRANS_F");
    EndRun();
    return;
  }
  Response(d);

  S.Domain = domain;
  if (S.Domain == "T") FFT(S.A, S.B);
  for (int u = 0; u < S.N; ++u) {
    double x = S.A(u), y = S.B(u), hr = S.FilterRe(u), hi = S.FilterIm(u);
    S.A(u) = x * hr - y * hi;
    S.B(u) = x * hi + y * hr;
  }
  // The filtered signal is parked while A() / B() carry the response to be recorded.
  if (!Transfer(S.A, S.B, "W", "TRANS_S")) {
    EndRun();
    return;
  }
  std::swap(S.A, S.FilterRe);
  std::swap(S.B, S.FilterIm);
  if (!Transfer(S.FilterRe, S.FilterIm, "R", "TRANS_F")) {
    EndRun();
    return;
  }
  if (d.included) NoiseBandwidth(0, 0, 0, "Y");
  NoiseBandwidth(0, S.A(0), S.B(0), "");
  for (int w = 1; w <= S.N / 2; ++w) {
    NoiseBandwidth(w, S.A(w), S.B(w), "");
    if (w != S.N / 2) NoiseBandwidth(S.N - w, S.A(S.N - w), S.B(S.N - w), "");
  }
  if (d.included) NoiseBandwidth(0, 0, 0, "C");
  if (!Transfer(S.A, S.B, "RA", "TRANS_S")) EndRun();
}

}  // namespace

const ModuleDescriptor& TransversalFilter() {
  static const ModuleDescriptor module{
      36, "Transversal filter", LibraryGroup::kDigital, Parameters(), Help, Check, Compute,
  };
  return module;
}
