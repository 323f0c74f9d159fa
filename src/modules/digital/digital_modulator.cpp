/*
 * Builds one frame S.A + jS.B of an AM, QAM or PM signal and sets the modulation descriptors in S
 * that the demodulators read later. The parameter strings are parsed afresh by
 * RefreshFromParameters, both when Check tests a field and when Compute runs. Compute then goes in
 * steps: symbol indices into S.Symbols, one complex value per symbol into the first Ns elements of
 * S.A and S.B, and finally a spread over the N samples with optional offset and spectral shaping.
 * The continuous-phase variants leave this path early, because they write the whole frame
 * themselves. The steps share S.Symbols, S.A and S.B, so their order matters.
 */
#include "modules/digital/digital_modulator.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/random.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/digital/pseudo_random_register.h"
#include "modules/module_kit.h"
#include "modules/time_grid_lines.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "store/table_file.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/messages.h"

namespace {

// The values every action reads from the parameter strings (descriptors are set as well).
struct Settings {
  double rs = 0;  // symbol rate, hertz
  std::string sequence, fileName, spectrum;
};

double ClampedInt(const std::string& text) {
  double x = Val(text);
  return ClampToInt(x);
}

// Besides filling Settings, this overwrites the descriptors in S. ModLevels returns to the typed
// number here, even after SetDescriptors has moved it to ModStates for PM. ModVariant comes from
// field 2 or 3 according to the type and stays empty for AM.
Settings RefreshFromParameters() {
  Settings p;
  S.ModType = UCase(Trim(S.Param(1)));
  S.ModVariant = "";
  if (S.ModType == "QAM") S.ModVariant = UCase(Trim(S.Param(2)));
  if (S.ModType == "PM") S.ModVariant = UCase(Trim(S.Param(3)));
  S.ModLevels = static_cast<int>(ClampedInt(S.Param(4)));
  p.rs = Val(S.Param(5)) * S.Uf;
  S.SymbolCount = static_cast<int>(ClampedInt(S.Param(6)));
  p.sequence = UCase(Trim(S.Param(7)));
  p.fileName = Trim(S.Param(8));
  p.spectrum = UCase(Trim(S.Param(9)));
  return p;
}

// The two variants where the phase moves between symbols; they have no impulses to shape, so the
// spectrum field does not apply to them.
bool ContinuousPhase() { return S.ModVariant == "LIN" || S.ModVariant == "SINUS"; }

// v & (v - 1) clears the lowest set bit, so only a power of two leaves 0: 8 & 7 = 0, but 6 & 5 =
// 4.
bool IsPowerOfTwoAtLeast2(int v) { return v >= 2 && (v & (v - 1)) == 0; }

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The order is a contract: entry n is read as S.Param(n), and the case numbers in Check follow it.
std::vector<std::string> Parameters() {
  return {ParamDef("Modulation type    :      AM  QAM PM              ", "    QAM", " 3", "FL26", "  "),
          ParamDef("If QAM             :      offset  no              ", "     NO", " 6", "FL26", "  "),
          ParamDef("If PM              :      k_2k  lin   sinus  no   ", "     NO", " 5", "FL26", "  "),
          ParamDef("Number of levels (AM, QAM), nb. of phases (PM)    ", "      4", " 2", "EN+0", "  "),
          ParamDef("Symbol rate, in X bauds                           ", "     10", "10", "CH+0", "UF"),
          ParamDef("Nb. of symbols Ns in the frame (divisor of N)     ", "     16", " 4", "EN+0", "  "),
          ParamDef("Symbols sequence:   pseu rand file cont isol step ", "   PSEU", " 4", "FL20", "  "),
          ParamDef("File name  (999 : list)                           ", "   STEP", " 8", "ULET", "  "),
          ParamDef("Spectrum           :   flat      sinX/X           ", "   FLAT", " 9", "FL23", "  ")};
}

void Help() {
  PrintHeading("Sequence generation and Digital modulation");
  PrintHelpLine("Acronym 'no' in QAM and PM is for a classical QAM or PM");
  PrintHelpLine("         Abbreviations for the sequence of symbols:");
  PrintHelpLine("pseu = pseudo-random >= 8 symbols   rand = random");
  PrintHelpLine("file = read on a file               cont = all symbols identical");
  PrintHelpLine("isol = isolated pulse               step = step");
}

// The line under the spectrum field: frame duration and sampling frequency.
void ShowFrameInformation(const Settings& p) {
  int ns = S.SymbolCount;
  int row = CsrLin() + 1;
  if (ns < 1 || !(p.rs > 0)) {  // nothing meaningful to show yet
    ClearFrameDuration(row);
    return;
  }
  // With 16 symbols at 10 MHz and N = 1024, the frame lasts 1.6 microseconds and the sampling
  // frequency is 64 * 10 = 640 MHz.
  ShowFrameDuration(row, ns / (p.rs * S.Ut), static_cast<double>(S.N) / ns * p.rs / S.Uf);
}

// Later assignments to the answer win, so a refusal replaces a skip chosen just before it.
FieldCheck Check(int field) {
  const Settings p = RefreshFromParameters();
  FieldCheck answer;
  switch (field) {
    case 1:
      // PM jumps over the QAM variant to field 3; AM has no variant and jumps over both fields to
      // field 4.
      if (S.ModType == "PM") answer = SkipFields(1);
      if (S.ModType == "AM") answer = SkipFields(2);
      break;
    case 2:
      if (S.ModType != "PM") answer = SkipFields(1);
      break;
    case 4: {
      int l = S.ModLevels;
      // QAM also accepts multiples of 6, such as 6 or 12 levels per axis, which CrossConstellation
      // turns into a cross-shaped constellation.
      if (!IsPowerOfTwoAtLeast2(l) && !(S.ModType == "QAM" && l > 0 && l % 6 == 0)) answer = Refuse();
      break;
    }
    case 6: {
      int ns = S.SymbolCount;
      // ns < 1 is tested first, which keeps the modulo from dividing by zero. Refusing ns == N
      // leaves at least two samples per symbol.
      if (ns < 1 || S.N % ns != 0 || ns == S.N) answer = Refuse();
      break;
    }
    case 7:
      // Without a file the name field is skipped, and the spectrum field too when the phase is
      // continuous.
      if (p.sequence != "FILE") answer = SkipFields(ContinuousPhase() ? 2 : 1);
      if (p.sequence == "PSEU" && S.SymbolCount < 8) answer = Refuse();
      break;
    case 8: {
      if (ContinuousPhase()) answer = SkipFields(1);
      std::string name = p.fileName;
      if (!name.empty() && name != "999" && !platform::IsPlainName(name)) {
        MessageBox("File name refused: " + name + "@Only a plain name of 1 to 8 letters or digits is allowed");
        answer = Refuse();
        break;
      }
      if (CheckFileName(name, ".SUI")) answer = EditAgain();
      // Reached only when the name was not refused above, so a refused name is never stored back
      // here.
      S.Param(8) = name;
      break;
    }
    case 9:
      ShowFrameInformation(p);
      break;
    default:
      break;
  }
  return answer;
}

// Values a canal file may carry that the entry checks would have refused and that the frame
// cannot be built with; returns the message to show, or "" when the frame can be built.
std::string UnusableSettings(const Settings& p) {
  if (S.ModType != "AM" && S.ModType != "QAM" && S.ModType != "PM") return "Unknown modulation type " + S.ModType;
  if (S.ModLevels < 2) return "At least 2 levels (or phases) are needed";
  if (!(p.rs > 0)) return "The symbol rate must be positive";
  // The test on SymbolCount below 1 must stay first, since a zero count would divide by zero in
  // the modulo.
  if (S.SymbolCount < 1 || S.N % S.SymbolCount != 0) return "Ns must be a divisor of N";
  return "";
}

// For PM the typed number becomes ModStates and ModLevels drops to 0; otherwise ModLevels stays
// the count per axis. QAM with 4 levels gives 2 bits per axis, 4 bits per symbol and ModStates 4.
// With 6 levels, 2 * log2(6) = 5.17 rounds to 5 bits: the 36 points of the square less its 4
// corners make 32.
void SetDescriptors(int& bitsPerAxis) {
  S.ModAxes = 0;
  if (S.ModType == "AM") S.ModAxes = 1;
  if (S.ModType == "QAM") S.ModAxes = 2;
  if (S.ModType == "PM") {
    S.ModStates = S.ModLevels;
    S.ModLevels = 0;
    S.BitsPerSymbol = CInt(std::log(static_cast<double>(S.ModStates)) / std::log(2.0));
    bitsPerAxis = 0;
  } else {
    double l = S.ModLevels;
    bitsPerAxis = CInt(std::log(l) / std::log(2.0));
    S.BitsPerSymbol = CInt(S.ModAxes * std::log(l) / std::log(2.0));
    S.ModStates = 2 * S.ModAxes;
  }
}

std::string ModulationName() {
  std::string text;
  if (S.ModType == "AM") return Trim(Str(S.ModLevels)) + "AM";
  if (S.ModType == "QAM") {
    if (S.ModVariant == "OFFSET") text = "Offset ";
    // The size comes from the bits, not from the squared level count, so 6 levels per axis read
    // 32QAM and not 36QAM.
    return text + Trim(Str(std::pow(2.0, S.BitsPerSymbol))) + "QAM";
  }
  int m = S.ModStates;
  if (S.ModVariant == "K_2K") return Trim(Str(m)) + "_" + Trim(Str(2 * m)) + "PSK";
  if (S.ModVariant == "LIN") return "Linear phase variation PM";
  if (S.ModVariant == "SINUS") return "Sinusoidal phase variation PM";
  return Trim(Str(m)) + "PSK";
}

void SummaryLine(const std::string& label, int column, const std::string& value) {
  Print(label);
  Locate(CsrLin(), column);
  PrintLn(value);
}

void ShowSummary(const Settings& p, int samplesPerSymbol) {
  int ns = S.SymbolCount;
  // Drops the last two characters of the frequency unit, so MHz leaves M and the line reads
  // MBauds.
  std::string unit = S.FreqUnit.size() >= 2 ? S.FreqUnit.substr(0, S.FreqUnit.size() - 2) : "";
  SummaryLine("Modulation type", 42, ModulationName());
  SummaryLine("Symbol rate", 42, NumText(p.rs / S.Uf) + " " + unit + "Bauds");
  SummaryLine("Symbol duration T", 37, Using("#######.#####", samplesPerSymbol * S.dT / S.Ut) + " " + S.TimeUnit);
  SummaryLine("Number of symbols in the frame", 42, NumText(ns));
  SummaryLine("Number of samples per symbol", 42, NumText(samplesPerSymbol));
  SummaryLine("Number of bits per symbol", 42, NumText(S.BitsPerSymbol));
  SummaryLine("Number of bits in the frame", 42,
              NumText(static_cast<double>(static_cast<int32_t>(ns) * S.BitsPerSymbol)));
  // Multiples of 6 are drawn with Rnd rather than the register, so these two lines would not apply
  // to them.
  if (p.sequence == "PSEU" && S.ModLevels % 6 != 0) {
    SummaryLine("Length of pseudo-random sequence", 42, NumText(ns));
    SummaryLine("Number of stages of the shift-register", 42,
                NumTextSingle(static_cast<float>(std::log(static_cast<double>(ns)) / std::log(2.0))));
  }
  PrintLn();
}

// Reads the ".SUI" symbol file into Symbols(); false (run ended) when it cannot be used.
bool ReadSymbolFile(const Settings& p) {
  int rows = 0;
  Array<double> values, unused2, unused3;
  int ns = S.SymbolCount;
  if (!ReadTable(p.fileName, ".SUI", rows, 1, values, unused2, unused3)) return false;
  if (rows != ns) {
    MessageBox(Str(rows) + " symbols in the file and Ns = " + Str(ns));
    return false;
  }
  for (int i = 0; i < ns; ++i) {
    double v = values(i);
    // The bounds are the values that still round into a 16-bit integer. Written as a negated
    // range, the test also rejects NaN, for which each comparison is false.
    if (!(v >= -32768.5 && v < 32767.5)) {
      MessageBox("Symbol" + Str(i + 1) + " of file " + p.fileName + ".SUI is out of range");
      return false;
    }
    S.Symbols(i) = CInt(v);
  }
  return true;
}

// Level of a uniformly drawn symbol among `levels` odd values -(levels-1)..levels-1.
int RandomLevel(int levels) { return static_cast<int>(Int(Rnd() * levels)) * 2 - levels + 1; }

// The "PSEU" levels from one register of log2(Ns) stages: level i = sum of 2^j q(i - j k).
void RegisterLevels(int bitsPerAxis) {
  // S.B serves as a work array holding the register output; AmplitudeMapping overwrites it
  // afterwards.
  int ns = S.SymbolCount;
  PseudoRandomRegister reg(ns);
  for (int i = 0; i < ns; ++i) {
    int q = reg.Step();
    S.Symbols(i) = q;
    S.B(i) = q;
  }
  // For Ns = 16 and 2 bits per axis the shift is 4, so level i takes bits i and i - 4. The
  // quadrature level, read 8 symbols further on, takes two other positions, and the four bits of a
  // QAM symbol lie evenly spaced round the sequence.
  int k = bitsPerAxis > 0 ? static_cast<int>(Int(static_cast<double>(ns) / (2 * bitsPerAxis))) : 0;
  int w = 1;
  for (int j = 1; j <= bitsPerAxis - 1; ++j) {
    // The rotation accumulates: pass j works on an array already turned j - 1 times, giving a
    // total shift of j * k.
    RotateArray(S.B, ns, k);
    w *= 2;
    for (int i = 0; i < ns; ++i) S.Symbols(i) += w * static_cast<int>(S.B(i));
  }
}

// AM and QAM levels, one per symbol (in-phase of symbol i; quadrature at i + Ns/2 for QAM).
void AmplitudeSequence(const Settings& p, int bitsPerAxis) {
  int ns = S.SymbolCount, l = S.ModLevels;
  // The register can only build levels from whole bits, so a level count divisible by 3 goes to
  // the random draw below.
  if (p.sequence == "PSEU" && l % 3 != 0) {
    RegisterLevels(bitsPerAxis);
    return;
  }
  if (p.sequence == "PSEU") RandomizeFixed();  // the same sequence at every run
  for (int i = 0; i < ns; ++i) {
    int& level = S.Symbols(i);
    if (p.sequence == "PSEU" || p.sequence == "RAND") {
      level = RandomLevel(l);
    } else if (p.sequence == "CONT") {
      level = l - 1;
    } else if (p.sequence == "ISOL") {
      level = i == ns / 2 ? l - 1 : -(l - 1);
    } else if (p.sequence == "STEP") {
      level = i < ns / 2 ? -(l - 1) : l - 1;
    }  // "FILE": the levels read from the file
  }
}

// Removes the corners of the square constellation: QAM with a multiple of 3 levels per axis.
void CrossConstellation() {
  int ns = S.SymbolCount, l = S.ModLevels;
  // For l = 6 this is 5, for l = 12 it is 9, so the magnitudes 9 and 11 count as outer.
  double outer = l - 1 - 2 * (l / 6.0 - 1);  // smallest of the L/6 largest magnitudes
  for (int i = 0; i < ns / 2; ++i) {
    int in = S.Symbols(i);
    int& quad = S.Symbols(i + ns / 2);
    // Only the quadrature level is redrawn, keeping its sign, until the point leaves the corner.
    // For l = 6 the draw gives 1, 3 or 5, and 5 is drawn again.
    while (std::abs(in) >= outer && std::abs(quad) >= outer)
      quad = Sign(quad) * (static_cast<int>(Int(Rnd() * l / 2)) * 2 + 1);
  }
}

void AmplitudeMapping(int samplesPerSymbol) {
  int ns = S.SymbolCount, l = S.ModLevels;
  bool qam = S.ModType == "QAM";
  // Scales the largest point to magnitude 1 before the factor samplesPerSymbol. That factor makes
  // up for the zeros SpreadImpulses inserts: with 8 samples per symbol, a peak of 8 followed by
  // seven zeros averages 1.
  double a = qam ? std::sqrt(2.0) * (l - 1) : l - 1;
  for (int i = 0; i < ns; ++i) {
    S.A(i) = S.Symbols(i) * samplesPerSymbol / a;
    S.B(i) = qam ? S.A(i) : 0;
  }
  // Brings the level stored at i + Ns/2 to position i, where it becomes the quadrature part of
  // symbol i.
  if (qam) RotateArray(S.B, ns, CInt(-ns / 2.0));
}

// Phase indices of PM symbols (plain PSK odd, "K_2K" even symbols one higher).
void PhaseSequence(const Settings& p) {
  int ns = S.SymbolCount, m = S.ModStates, bits = S.BitsPerSymbol;
  // Rounds the bits per symbol up to a power of two, so the register length stays one when Ns is.
  // For 16 symbols of 8PSK, 3 becomes 4 and the length is 64.
  int bitsRounded = 1;
  while (bitsRounded < bits) bitsRounded *= 2;
  PseudoRandomRegister reg(ns * bitsRounded);
  for (int i = 0; i < ns; ++i) {
    int& s = S.Symbols(i);
    if (p.sequence == "RAND") {
      s = RandomLevel(m);
    } else if (p.sequence == "PSEU") {
      int w = 1;
      for (int j = 0; j < bits; ++j) {
        // Adds to the existing element, which must therefore be zero on entry; Compute
        // redimensions Symbols beforehand.
        s += w * reg.Step();
        w *= 2;
      }
    } else if (p.sequence == "CONT") {
      s = 1;
    } else if (p.sequence == "ISOL") {
      // Indices 1 and 1 - m differ by m, which is a phase step of pi: for m = 4, 45 and -135
      // degrees.
      s = i == ns / 2 ? 1 : 1 - m;
    } else if (p.sequence == "STEP") {
      s = i < ns / 2 ? 1 : 1 - m;
    }
    if (S.ModVariant == "K_2K" && i % 2 == 0) s += 1;
  }
}

// An index counts steps of pi / m, so with m = 4 index 3 is 135 degrees. The amplitude
// samplesPerSymbol makes up for the zeros added later, as in AmplitudeMapping.
void PhaseMapping(int samplesPerSymbol) {
  int ns = S.SymbolCount, m = S.ModStates;
  for (int i = 0; i < ns; ++i) {
    double phi = S.Symbols(i) * (kPi / m);
    S.A(i) = samplesPerSymbol * std::cos(phi);
    S.B(i) = samplesPerSymbol * std::sin(phi);
  }
}

// Continuous phase: accumulated states, then the whole frame with unit envelope.
void ContinuousPhaseWaveform(int samplesPerSymbol) {
  int ns = S.SymbolCount, m = S.ModStates;
  int w = 1;
  for (int i = 0; i <= ns - 2; ++i) {
    // Here the symbols act as phase increments, and their running sum is folded into -m < w <= m.
    // With m = 4, state 3 plus increment 3 gives 6, stored as -2.
    w += S.Symbols(i);
    while (w > m || w <= -m) w -= Sign(w) * 2 * m;
    S.Symbols(i) = w;
  }
  // The last state is set to the starting value 1, so the step across the frame boundary is the
  // first increment and the cyclic frame has no phase jump.
  S.Symbols(ns - 1) = 1;
  bool sinus = S.ModVariant == "SINUS";
  for (int i = 0; i < ns; ++i) {
    // The folding of the states is undone here: with m = 4, going from 3 to -2 gives -5/4 pi,
    // brought back to +3/4 pi, the increment of 3.
    double d = static_cast<double>(S.Symbols((i + 1) % ns) - S.Symbols(i)) / m * kPi;
    while (d > kPi || d < -kPi) d -= Sign(d) * kTwoPi;
    double phi0 = kPi * S.Symbols(i) / m;
    for (int k = 0; k < samplesPerSymbol; ++k) {
      // f is 0 at the symbol sample, so that sample has exactly the phase of its state. At k = 2
      // of 8 the linear law gives 0.25 and the sinusoidal one 0.146.
      double f = sinus ? (1 - std::cos(kPi * k / samplesPerSymbol)) / 2 : static_cast<double>(k) / samplesPerSymbol;
      double phi = f * d + phi0;
      S.A(i * samplesPerSymbol + k) = std::cos(phi);
      S.B(i * samplesPerSymbol + k) = std::sin(phi);
    }
  }
}

// One impulse per symbol at the symbol samples, downwards so no unread symbol is overwritten.
void SpreadImpulses(int samplesPerSymbol) {
  for (int i = S.SymbolCount - 1; i >= 0; --i) {
    int j = i * samplesPerSymbol;
    S.A(j) = S.A(i);
    S.B(j) = S.B(i);
    // The elements cleared here can hold only symbols already moved, because the loop runs
    // downwards.
    for (int k = 1; k < samplesPerSymbol; ++k) S.A(j + k) = S.B(j + k) = 0;
  }
}

void SinXOverXSpectrum() {
  FFT(S.A, S.B);
  int n = S.N, ns = S.SymbolCount;
  for (int i = 1; i <= CInt(n / 2.0 - 1); ++i) {
    // The symbol rate falls on bin Ns, where the factor is 0; at Ns/2 it is 0.637. Bin n - i is
    // the matching negative frequency and takes the same factor. Bin 0 is left out, as its factor
    // is 1 and the formula would divide 0 by 0.
    double x = static_cast<double>(i) / ns * kPi;
    double c = std::sin(x) / x;
    S.A(i) *= c;
    S.A(n - i) *= c;
    S.B(i) *= c;
    S.B(n - i) *= c;
  }
  S.A(n / 2) = 0;
  S.B(n / 2) = 0;
}

void Compute(const Settings& p) {
  int ns = S.SymbolCount;
  if (ns >= S.N) {
    EndRun(" Ns >= N ! ");
    return;
  }
  std::string problem = UnusableSettings(p);
  if (!problem.empty()) {
    EndRun(problem);
    return;
  }
  if (S.A.Size() != S.N || S.A.Lower() != 0) S.A.Redim(0, S.N - 1);
  if (S.B.Size() != S.N || S.B.Lower() != 0) S.B.Redim(0, S.N - 1);
  // Must come before ReadSymbolFile, which writes into this array.
  S.Symbols.Redim(0, ns - 1);

  int samplesPerSymbol = SamplesPerSymbol();
  // At 10 MHz with 64 samples per symbol, dT is 1 / 640 MHz; with N = 1024, dF is then 0.625 MHz.
  S.dT = 1 / (samplesPerSymbol * p.rs);
  double fm = 1 / S.dT;
  double tm = S.N * S.dT;
  S.dF = 1 / tm;
  PrintTimeGrid(tm, fm);

  int bitsPerAxis = 0;
  // Needed before the summary and the sequences, which read ModStates and BitsPerSymbol.
  SetDescriptors(bitsPerAxis);
  ShowSummary(p, samplesPerSymbol);

  S.Domain = "T";
  ShowDomainIndicator();

  // The file is read before the sequence functions, whose branches leave the symbols alone for
  // "FILE".
  if (p.sequence == "FILE" && !ReadSymbolFile(p)) {
    EndRun();
    return;
  }

  if (S.ModType == "PM") {
    PhaseSequence(p);
    if (ContinuousPhase()) {
      ContinuousPhaseWaveform(samplesPerSymbol);
      return;
    }
    PhaseMapping(samplesPerSymbol);
  } else {
    AmplitudeSequence(p, bitsPerAxis);
    if (S.ModType == "QAM" && S.ModLevels % 3 == 0 && (p.sequence == "PSEU" || p.sequence == "RAND"))
      CrossConstellation();
    AmplitudeMapping(samplesPerSymbol);
  }
  SpreadImpulses(samplesPerSymbol);
  // Delays the quadrature by half a symbol, 4 samples out of 8. It works on time samples, so it
  // must precede the FFT in SinXOverXSpectrum.
  if (S.ModVariant == "OFFSET") RotateArray(S.B, S.N, CInt(samplesPerSymbol / 2.0));
  if (p.spectrum == "SINX/X") SinXOverXSpectrum();
}

// At every action: the modulation descriptors follow the parameter strings.
void RefreshDescriptors() { RefreshFromParameters(); }

// The run with the settings read from the parameters.
void ComputeFromParameters() { Compute(RefreshFromParameters()); }

}  // namespace

const ModuleDescriptor& DigitalModulator() {
  static const ModuleDescriptor module{
      29,      "Digital modulator", LibraryGroup::kDigital, Parameters(), Help, Check, ComputeFromParameters, {},
      nullptr, RefreshDescriptors,
  };
  return module;
}

// Reads the canal's own parameter strings without changing the descriptors in S. When the position
// does not hold this module, settings is left untouched.
bool DigitalModulatorAt(int pos, ModulatorSettings& settings) {
  if (!PositionHolds(pos, DigitalModulator().number)) return false;
  settings.modulation = UCase(Trim(S.CanalParam(pos, 1)));
  settings.levels = static_cast<int>(ClampedInt(S.CanalParam(pos, 4)));
  settings.symbolCount = static_cast<int>(ClampedInt(S.CanalParam(pos, 6)));
  return true;
}
