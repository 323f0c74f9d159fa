#include "modules/analog/point_per_point_filter.h"

#include <cmath>
#include <string>

#include "base/array.h"
#include "base/basic_text.h"
#include "base/constants.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "frame/noise_bandwidth.h"
#include "modules/module_kit.h"
#include "modules/table_name_field.h"
#include "state/state.h"
#include "store/table_file.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

constexpr double kHighestGainDb = 1000;
constexpr double kLargestValue = 1e30;

std::vector<std::string> Parameters() {
  return {ParamDef("File name, without extension .FIL   (999 : liste)   ", "   DUMMY", " 8", " DOS", ""),
          ParamDef("Filter included in noise BW  (y/n)                  ", "       N", " 1", "YYNN", ""),
          ParamDef("No_GD   GD0     With_GD                             ", " WITH_GD", " 7", "FL00", "")};
}

void Help() {
  PrintHeading("Filter defined point per point");
  PrintHelpLine("The file must come from utility 'CURVEGEN.EXE'");
}

// The rows of a ".FIL" table: frequency (displayed unit), gain, phase.
struct FilterTable {
  int rows = 0;
  Array<double> f, g, p;
};

// Reads the table and checks what the interpolation and the central delay rely on: at least two
// rows in ascending frequency order, one at or below 0 and one above, values in range. False,
// with a message shown, when the table cannot be used.
bool ReadFilterTable(const std::string& name, FilterTable& t) {
  if (!ReadTable(name, ".FIL", t.rows, 3, t.f, t.g, t.p)) return false;
  PrintLn();
  const std::string path = "STOCK\\" + name + ".FIL";
  if (t.rows < 2) {
    MessageBox("Table " + path + " holds" + Str(t.rows) + " row(s):@a filter needs at least two");
    return false;
  }
  for (int i = 0; i < t.rows; ++i) {
    const std::string row = "Table " + path + ", row" + Str(i + 1) + ":@";
    if (std::fabs(t.f(i)) > kLargestValue || std::fabs(t.p(i)) > kLargestValue || t.g(i) > kHighestGainDb) {
      MessageBox(row + "a value out of range (gain above +1000 dB, or beyond 1E30)");
      return false;
    }
    if (i > 0 && t.f(i) < t.f(i - 1)) {
      MessageBox(row + "frequencies must be in ascending order");
      return false;
    }
  }
  if (!(t.f(0) <= 0 && t.f(t.rows - 1) > 0)) {
    MessageBox("Table " + path + " needs a row at or below frequency 0 and one above:@" +
               "the central group delay cannot be formed");
    return false;
  }
  return true;
}

// Bin k (signed bin number l) multiplied by H = g e^(j phi) and recorded.
void Apply(int k, double g, double phi) {
  const double hre = g * std::cos(phi), him = g * std::sin(phi);
  const double a = S.A(k), b = S.B(k);
  S.A(k) = a * hre - b * him;
  S.B(k) = a * him + b * hre;
  NoiseBandwidth(k, hre, him, "");
}

void Compute() {
  const std::string name = Trim(S.Param(1));
  const bool included = Trim(S.Param(2)) != "N";
  const std::string option = UCase(Trim(S.Param(3)));
  if (S.Domain == "T") FFT(S.A, S.B);
  PrintLn("Filter defined point per point.  File " + name + ".FIL");
  FilterTable t;
  if (!ReadFilterTable(name, t)) {
    EndRun();
    return;
  }
  if (S.dF == 0) throw BasicError(kDivisionByZero);
  if (included) NoiseBandwidth(0, 0, 0, "Y");

  const int n = t.rows;
  for (int i = 0; i < n; ++i) {
    t.g(i) = std::pow(10.0, t.g(i) / 20);
    t.p(i) = option == "NO_GD" ? 0 : t.p(i) * kPi / 180;
  }
  const double c = S.Uf / S.dF;  // bins per displayed frequency unit
  int i0 = 0;
  while (t.f(i0) <= 0) ++i0;  // the first row above 0 (there is one)

  // Signed bin numbers in ascending order: the first row above each one only moves forward.
  const int half = S.N / 2;
  int i = 0;
  for (int l = -(half - 1); l <= half - 1; ++l) {
    while (i < n && t.f(i) * c <= l) ++i;
    double g, phi;
    if (i == 0) {
      g = t.g(0);
      phi = t.p(0);
    } else if (i == n) {
      g = t.g(n - 1);
      phi = t.p(n - 1);
    } else {
      const double u = (l / c - t.f(i - 1)) / (t.f(i) - t.f(i - 1));
      g = t.g(i - 1) + (t.g(i) - t.g(i - 1)) * u;
      phi = t.p(i - 1) + u * (t.p(i) - t.p(i - 1));
    }
    Apply(l < 0 ? l + S.N : l, g, phi);
  }
  S.A(half) = 0;
  S.B(half) = 0;
  NoiseBandwidth(half, 0, 0, "");
  if (included) NoiseBandwidth(0, 0, 0, "C");

  // Phase slope of the segment that crosses from non-positive to positive frequencies.
  const double tau = -(t.p(i0) - t.p(i0 - 1)) / ((t.f(i0) - t.f(i0 - 1)) * S.Uf * kTwoPi);
  PrintLn("Central frequency Group delay " + Using("#####.###", tau / S.Ut) + " " + S.TimeUnit);
  if (option == "WITH_GD") {
    S.GroupDelay += tau;
  } else if (option == "GD0") {
    TimeFreqShift(S.A, S.B, "TA", -tau);
    if (CurrentStorage() != StorageMode::kFiles) TimeFreqShift(S.FilterRe, S.FilterIm, "T", -tau);
  }
}

FieldCheck Check(int field) { return field == 1 ? CheckTableNameField(1, ".FIL") : Accept(); }

}  // namespace

const ModuleDescriptor& PointPerPointFilter() {
  static const ModuleDescriptor module{
      17, "Filter defined point per point", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute,
  };
  return module;
}
