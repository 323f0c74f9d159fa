#include "modules/channel/amplifier_curve.h"

#include <cmath>
#include <functional>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "platform/frontend.h"
#include "state/state.h"
#include "store/table_file.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

constexpr double kZeroPower = 1e-200;
constexpr double kHighestOutputDb = 1000;

// The parabola through rows j-1, j, j+1 (1 dB apart) at t = level - x(j), in the form
// v(j) + t d1/2 - t^2 d2/2, which stays exact when the rows are nearly on a line (its vertex
// form divides by d2 and cancels catastrophically there).
double Parabola(const Array<double>& v, int j, double t) {
  const double d1 = v(j + 1) - v(j - 1);
  const double d2 = 2 * v(j) - v(j - 1) - v(j + 1);
  return v(j) + t * d1 / 2 - t * t * d2 / 2;
}

// The counter on row `row`, overwritten at each new trespass.
void ShowTrespasses(int row, long count) {
  Locate(row, 1);
  PrintNum(static_cast<double>(count));
  PrintComma();
  Print("signal peak(s) tresspass(s) TWT curve");
}

}  // namespace

bool ReadAmplifierCurve(const std::string& name, AmplifierCurve& curve) {
  curve.rows = 0;
  int rows = 0;
  if (!ReadTable(name, ".TWT", rows, 3, curve.x, curve.y, curve.phi)) return false;
  PrintLn();
  const std::string path = "STOCK\\" + name + ".TWT";
  if (rows < 3) {
    MessageBox("Table " + path + " holds" + Str(rows) + " row(s):@an amplifier curve needs at least three");
    return false;
  }
  for (int i = 0; i < rows; ++i) {
    if (curve.y(i) > kHighestOutputDb) {
      MessageBox("Table " + path + ", row" + Str(i + 1) + ":@output level above +1000 dB");
      return false;
    }
  }
  curve.rows = rows;
  return true;
}

bool EvaluateAmplifierCurve(const AmplifierCurve& curve, double level, double& y, double& psi) {
  const int n = curve.rows;
  if (n < 3) throw BasicError(kIllegalFunctionCall);
  // Row index in double first: a level of -2000 dB or beyond the table must not overflow an int.
  const double row = std::floor(level - curve.x(0)) + 1;
  const int j = row >= n - 1 ? n - 1 : row > 0 ? static_cast<int>(row) : 0;
  if (j == 0) {
    y = level - curve.x(0) + curve.y(0);
    psi = curve.phi(0);
    return false;
  }
  if (j == n - 1) {
    y = curve.y(n - 1);
    psi = curve.phi(n - 1);
    return true;
  }
  const double t = level - curve.x(j);
  y = Parabola(curve.y, j, t);
  psi = Parabola(curve.phi, j, t);
  return false;
}

AmplifierOutcome AmplifyFrame(const AmplifierCurve& curve, double att, const std::function<void(long)>& trespassed) {
  if (S.Domain == "F") FFT(S.A, S.B);
  AmplifierOutcome outcome;
  double y = 0, psi = 0;
  EvaluateAmplifierCurve(curve, -att, y, psi);
  outcome.monocarrierBackoff = -y;
  for (int i = 0; i < S.N; ++i) {
    PollBreakQuick();
    const double a = S.A(i), b = S.B(i);
    double p = a * a + b * b;
    if (p == 0) p = kZeroPower;
    if (EvaluateAmplifierCurve(curve, 10 * std::log10(p) - att, y, psi) && trespassed)
      trespassed(++outcome.trespasses);
    const double g = std::pow(10.0, y / 20);
    const double theta = PhaseOf(a, b) + psi * kPi / 180;
    S.A(i) = g * std::cos(theta);
    S.B(i) = g * std::sin(theta);
  }

  double sum = 0;
  for (int i = 0; i < S.N; ++i) sum += S.A(i) * S.A(i) + S.B(i) * S.B(i);
  double mean = sum / S.N;
  if (mean == 0) mean = kZeroPower;
  outcome.outputBackoff = -10 * std::log10(mean);
  return outcome;
}

AmplifierOutcome ApplyAmplifierCurve(const AmplifierCurve& curve, double att) {
  if (S.Domain == "F") FFT(S.A, S.B);  // (the domain indicator before the figures, as always)
  double y = 0, psi = 0;
  EvaluateAmplifierCurve(curve, -att, y, psi);
  PrintLn("Monocarrier output backoff, if Pe = 0 dB :" + Using("####.##", -y) + " dB");
  const int counterRow = CsrLin();
  const AmplifierOutcome outcome =
      AmplifyFrame(curve, att, [counterRow](long count) { ShowTrespasses(counterRow, count); });
  // After the counter the line would be cut at the screen's edge: it goes on the next row.
  if (Pos() > 1) PrintLn();
  PrintLn("Calculated output backoff " + Using("####.##", outcome.outputBackoff) + " dB");
  PublishResults({outcome.monocarrierBackoff, outcome.outputBackoff});
  return outcome;
}

void AmplifierPause() {
  for (int tenth = 0; tenth < 10; ++tenth) {
    if (!PollBreak().empty()) return;
    platform::Front().Sleep(0.1);
  }
}
