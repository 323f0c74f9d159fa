#include "modules/digital/bit_error_rate.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/array.h"
#include "base/basic_text.h"
#include "base/errors.h"
#include "frame/frame_fft.h"
#include "graphics/plot_arrays.h"
#include "modules/digital/ber_curves.h"
#include "modules/digital/error_rate.h"
#include "modules/module_kit.h"
#include "modules/published_tables.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

constexpr int kLastPoint = BerCurves::kLastPoint;
constexpr int kHighestK = 15;
constexpr int kLastTableRow = 24;  // a row printed there would scroll the screen
const char* const kPicture = "##########.##";
const char* const kOutOfLimits = "BER out of limits";

// K1 and K2, read as numbers and rounded at every call.
struct Limits {
  int k1 = 0, k2 = 0;
};

Limits ReadLimits() {
  double k1 = Val(S.Param(1)), k2 = Val(S.Param(2));
  return {ClampToInt(k1), ClampToInt(k2)};
}

std::vector<std::string> Parameters() {
  return {ParamDef("K1 = - 10 * Log (Maximum BER)   Nota : K1<=K2", "   2", " 2", "EN+0", "     "),
          ParamDef("K2 = - 10 * Log (Minimum BER)   Nota : K2<16 ", "   8", " 2", "EN+0", "     ")};
}

void Help() {
  PrintHeading("BER calculation versus C/N");
  PrintHelpLine("The number of symbols in the FFT frame and the modulation type are set");
  PrintHelpLine("by the upstream 'Digital modulator' module");
  PrintHelpLine("The programm displays a table giving BER versus C/N in the Nyquist");
  PrintHelpLine("bandwidth, including both BERs 10^-K1 and 10^-K2");
  PrintHelpLine("A second table displays the degradation in dB as a function of integer");
  PrintHelpLine("values of BER.");
  PrintHelpLine("Degradation is null if there are no distorsion nor interferences,");
  PrintHelpLine("and if signal level A(i)^2+B(i)^2 equals 1 at sampling points.");
}

// Result K (1..15) is the degradation for the rate 10^-K, published for K1..K2.
void ResultList() {
  std::vector<std::string> names;
  for (int k = 1; k <= kHighestK; ++k) names.push_back("Degradation in dB for BER = 10 ^ -" + LTrim(Str(k)));
  KeepResultNames(names);
  Locate(10, 1);
  PrintLn("K1      Degradation in dB for BER = 10 ^ -K1");
  Locate(-1, 16);
  PrintLn("............");
  PrintLn("K2      Degradation in dB for BER = 10 ^ -K2");
}

FieldCheck Check(int field) {
  const Limits k = ReadLimits();
  FieldCheck answer;
  if (field == 1 && k.k1 > kHighestK) answer = Refuse();
  if (field == 2 && (k.k1 > k.k2 || k.k2 > kHighestK)) answer = Refuse();
  return answer;
}

void AtColumn(int column) { Locate(CsrLin(), column); }

// A screen that is full: the key wait, then a cleared screen.
void NextPageIfFull() {
  if (CsrLin() < kLastTableRow) return;
  WaitKey(-1);
  Cls();
}

// The receiver the rates are computed for.
struct Receiver {
  double k = 0, aq = 0, r = 0;  // theoretical BER = k Erfc(b / (r aq)) at amplitude ratio b
  double g = 1;                 // receiver gain
  double f = 1;                 // b / f is the amplitude ratio in the receiver's noise bandwidth
};

Receiver ReadReceiver() {
  Receiver rx;
  TheoryConstants(rx.k, rx.aq, rx.r);
  rx.g = std::pow(10.0, S.DemodGainDb / 20);
  rx.f = std::pow(10.0, S.NoiseBwExcessDb / 20) * rx.r;
  return rx;
}

double CalculatedBer(const Receiver& rx, double cn, int& errors) {
  double ber;
  SymbolBer(rx.g, 0, 0, std::pow(10.0, cn / 20) / rx.f, ber, errors);
  return ber;
}

// The C/N of the theoretical rate 10^-k, in dB.
double TheoreticalCn(const Receiver& rx, int k) {
  double x = InvErfc(std::pow(10.0, -k) / rx.k);
  if (!(x > 0)) throw BasicError(kIllegalFunctionCall);  // a rate the modulation cannot reach
  return 20 * std::log10(rx.aq * rx.r * x);
}

// Search of the first row: the whole decibel at or below the theoretical C/N of 10^-K1 where the
// calculated rate first exceeds 10^-K1. False after "BER out of limits".
bool FirstRow(const Receiver& rx, const Limits& lim, int& cn0) {
  int cns = static_cast<int>(Int(TheoreticalCn(rx, lim.k1)));
  double highest = std::pow(10.0, -lim.k1);
  int errors = 0;
  for (int j = 0; j <= kLastPoint; ++j) {
    PollBreak();
    if (CalculatedBer(rx, cns - j, errors) > highest) {
      cn0 = cns - j;
      return true;
    }
  }
  MessageBox(kOutOfLimits);
  return false;
}

// The half-decibel table, printed on whole decibels, until both rates are below 10^-K2 on a whole
// decibel (or both are exactly 0); the rows printed go to `printed` too. False after "BER out of limits".
bool BerTable(const Receiver& rx, const Limits& lim, BerCurves& c, PublishedTable& printed) {
  const double lowest = std::pow(10.0, -lim.k2);
  double ber = 1, theory = 1;
  for (int j = 0; j <= kLastPoint; ++j) {
    if (ber < lowest && theory < lowest && j % 2 != 0) {
      c.points = j;
      return true;
    }
    PollBreak();
    double cn = c.cn0 + j / 2.0;
    double b = std::pow(10.0, cn / 20);
    ber = CalculatedBer(rx, cn, S.ResidualErrors);
    theory = rx.k * Erfc(b / (rx.r * rx.aq));
    if (std::isnan(ber)) break;  // a frame that holds no numbers
    c.Store(j, theory, ber);
    if (ber == 0 && theory == 0) {
      c.points = j;
      return true;
    }
    if (j % 2 == 0) {
      NextPageIfFull();
      AtColumn(16);
      const std::vector<std::string> row = {Using("####.##", static_cast<float>(cn)), RateText(theory), RateText(ber)};
      PrintLn(row[0] + Space(12) + row[1] + Space(12) + row[2]);
      printed.rows.push_back({Trim(row[0]), Trim(row[1]), Trim(row[2])});
    }
  }
  MessageBox(kOutOfLimits);
  return false;
}

void PlotCurves(const BerCurves& c) {
  if (c.points < 2) return;
  Array<std::string> labels(0, 6);
  labels(0) = "BER";
  labels(1) = "Log(BER)";
  labels(2) = "C/N in Nyquist BW, in dB";
  labels(3) = "Theoretical BER";
  labels(4) = "Calculated BER";
  labels(5) = "2";
  labels(6) = Str(c.cn0);
  std::string arrays = "SPE", answer = "N", eye = "N";
  PlotArrays(c.points, c.theoretical, c.calculated, "", "R", arrays, labels, answer, eye);
}

// One line of the degradation table; `crossed` false when the calculated C/N is not known.
struct Degradation {
  int k = 0;
  double theoretical = 0, calculated = 0;
  bool crossed = false;
  double Total() const { return calculated - theoretical; }
};

// A column of the degradation table: the number, or "n.a." in the same width.
std::string Column(bool known, double v) { return known ? Using(kPicture, v) : Right(Space(13) + "n.a.", 13); }

std::vector<std::string> DegradationColumns(const Degradation& d) {
  return {Using("##.##^^^^", static_cast<float>(std::pow(10.0, -d.k))), Using(kPicture, d.theoretical),
          Column(d.crossed, d.calculated),                              Column(d.crossed, d.Total()),
          Using(kPicture, S.DemodGainDb),                               Column(d.crossed, d.Total() - S.DemodGainDb)};
}

std::string DegradationLine(const Degradation& d) {
  std::string line;
  for (const std::string& column : DegradationColumns(d)) line += column;
  return line;
}

// The two tables as data, for a report of the run.
void PublishTables(PublishedTable rates, const std::vector<Degradation>& table) {
  rates.caption = "BER versus C/N in the Nyquist bandwidth";
  rates.headers = {"C/N (dB)", "Theoretical BER", "Calculated BER"};
  PublishTable(std::move(rates));
  PublishedTable degradations;
  degradations.caption = "Degradation";
  degradations.headers = {"BER",
                          "Theoretical C/N (dB)",
                          "Calculated C/N (dB)",
                          "Degradation (dB): total",
                          "Degradation (dB): level",
                          "Degradation (dB): distorsions, interferences, noise bandwith"};
  for (const Degradation& d : table) {
    std::vector<std::string> row;
    for (const std::string& column : DegradationColumns(d)) row.push_back(Trim(column));
    degradations.rows.push_back(row);
  }
  PublishTable(std::move(degradations));
}

void PrintDegradations(const std::vector<Degradation>& table) {
  Cls();
  Locate(24, 1);
  Print("* Distorsions, interferences, noise bandwith");
  Locate(1, 4);
  Print("BER");
  AtColumn(16);
  Print("Theoretical");
  AtColumn(29);
  Print("Calculated");
  AtColumn(48);
  PrintLn("Degradation (dB) due to:");
  AtColumn(17);
  Print("C/N (dB)");
  AtColumn(30);
  Print("C/N (dB)");
  AtColumn(45);
  Print("total");
  AtColumn(58);
  Print("level");
  AtColumn(72);
  PrintLn("*");
  PrintLn();
  for (const Degradation& d : table) {
    NextPageIfFull();
    PrintLn(DegradationLine(d));
  }
}

// The ".BER" file: eight heading lines, then one line per K (CR LF line ends), written whole.
void SaveTable(const std::vector<Degradation>& table) {
  Cls();
  Locate(16, 1);
  PrintLn("The file will have extension '.BER'");
  PrintLn("It will be placed in the repertory of temporary files.");
  PrintLn();
  const std::string name = EditField("Name of file", "", "", 8, "DOS", 10, 70);
  if (!platform::IsPlainName(name)) {
    MessageBox("No file name: the results are not saved");
    return;
  }
  std::string text;
  for (const char* line : {"For each line, successively:", "BER", "Theoretical C/N", "Calculated  C/N", "Degradation",
                           "part of degradation due to level", "remaining part", ""})
    text += std::string(line) + "\r\n";
  for (const Degradation& d : table) text += DegradationLine(d) + "\r\n";
  const std::string file = S.TempPath + name + ".BER";
  if (!platform::WriteWholeFile(file, text)) MessageBox("File " + file + " could not be written");
}

void Compute(const Limits& lim) {
  if (!RequireDigitalModulator()) return;
  if (S.BitsPerSymbol < 1) {
    EndRun("No Digital modulator module upstream !");
    return;
  }
  if (lim.k1 < 1 || lim.k1 > lim.k2 || lim.k2 > kHighestK) {
    const std::string problem = lim.k1 < 1 ? "K1 is below 1" : lim.k1 > lim.k2 ? "K1 is above K2" : "K2 is above 15";
    EndRun("K1 = " + Trim(Str(lim.k1)) + " and K2 = " + Trim(Str(lim.k2)) + " (rounded to whole numbers): " + problem +
           "@They must keep 1 <= K1 <= K2 <= 15");
    return;
  }
  for (int k = lim.k1; k <= lim.k2; ++k) S.Result(k) = "";

  double residual = static_cast<double>(S.ResidualErrors) / (static_cast<double>(S.SymbolCount) * S.BitsPerSymbol);
  if (residual > std::pow(10.0, -lim.k2)) {
    MessageBox("@You entered, for this module, K2 = -10 Log (minimum BER) = " + Str(lim.k2) + "@" +
               Str(S.ResidualErrors) + " errored symbols occurred upstream this module, giving a" + "@" +
               Str(residual) + " BER, larger than 10^-" + Str(lim.k2) + "@So, modify K2, or increase C/N");
    WaitKey(0);
    EndRun();
    return;
  }
  if (S.Domain == "F") FFT(S.A, S.B);
  ShowPatient();

  const Receiver rx = ReadReceiver();
  BerCurves c;
  PublishedTable rates;
  Cls();
  Locate(1, 16);
  Print("C/N (dB)");
  AtColumn(33);
  Print("THEORETICAL BER");
  AtColumn(54);
  PrintLn("CALCULATED BER");
  PrintLn();
  if (!FirstRow(rx, lim, c.cn0) || !BerTable(rx, lim, c, rates)) return;
  WaitKey(-1);
  Cls();
  if (S.SkipWaits == "N" && lim.k1 != lim.k2) PlotCurves(c);

  std::vector<Degradation> table;
  for (int k = lim.k1; k <= lim.k2; ++k) {
    PollBreak();
    Degradation d;
    d.k = k;
    d.theoretical = TheoreticalCn(rx, k);
    d.crossed = CalculatedCn(c, k, d.calculated);
    table.push_back(d);
  }
  PrintDegradations(table);
  PublishTables(std::move(rates), table);
  for (const Degradation& d : table) S.Result(d.k) = d.crossed ? Str(d.Total()) : "";

  Locate(25, 22);
  Color(S.ColorKeys);
  Print("To save results on file : hit 'f'");
  Color(7);
  int ch = 0, scan = 0;
  WaitKey(0, ch, scan);
  if (ch == 'f' || ch == 'F') SaveTable(table);
}

// The run with the limits read from the parameters.
void ComputeFromLimits() { Compute(ReadLimits()); }

}  // namespace

const ModuleDescriptor& BitErrorRate() {
  static const ModuleDescriptor module{
      31, "*Bit Error Rate", LibraryGroup::kDigital, Parameters(), Help, Check, ComputeFromLimits, {}, ResultList,
  };
  return module;
}
