#include "graphics/plot_labels.h"

#include "base/basic_text.h"
#include "graphics/plot_graduations.h"
#include "graphics/plot_settings.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

void PrintAt(int row, int col, const std::string& text) {
  Locate(row, col);
  Print(text);
}

// The abscissa step at the bottom right: in the time domain the period of the step frequency.
void PrintAbscissaStep(const PlotCall& c) {
  if (!AbscissaStepShown(c)) return;
  const double step = Plot().PlotXStep;
  double value = step;
  std::string unit = S.FreqUnit;
  if (S.Domain != "F") {
    value = 1 / (step * S.Uf * S.Ut);
    unit = S.TimeUnit;
  }
  PrintAt(c.geometry.R, 55, Using("#####.##", value) + " " + unit + " per division");
}

void PrintSmoothing(const PlotCall& c) {
  Locate(c.geometry.R, c.margins.Left + 2);
  Print("Smoothing bandwidth =" + Using("####.###", c.smoothingBandwidth / S.Uf) + " " + S.FreqUnit + " (#");
  PrintNum(2 * c.smoothingHalfWidth + 1);
  Print(" samples)");
}

}  // namespace

// With R 25, 0.7f gives 17.4999997 and so row 17, where a double 0.7 would reach 17.5. Text rows
// count downwards, so this row lies beside the lower curve of a two-curve plot.
int UpperLabelRow(int R) { return CInt(R * static_cast<double>(0.7f)); }
int LowerLabelRow(int R) { return CInt(R * static_cast<double>(0.3f)); }

void PrintPlotLabels(const PlotCall& c) {
  PrintAbscissaStep(c);
  const int r7 = UpperLabelRow(c.geometry.R), r3 = LowerLabelRow(c.geometry.R);
  const std::string& arr = c.arrays;
  if (c.Polar()) {
    if (arr == "A" || arr == "AB") {
      Locate(r7, 40);
      PrintLn("Module");
      if (c.coords == "PL") {
        Locate(-1, 36);
        Print("Dyn.");
        PrintNum(Plot().PlotDynamic);
        PrintLn(" dB");
      }
      if (c.SignalSpectrum()) PrintSmoothing(c);
    }
    if (arr == "AB") PrintAt(r3, 40, "Phase");
    if (arr == "B") PrintAt(r7, 40, "Phase");
  } else if (c.coords == "R") {
    if (arr == "A" || arr == "AB") PrintAt(r7, 40, "Real");
    if (arr == "AB") PrintAt(r3, 40, "Imaginary");
    if (arr == "B") PrintAt(r7, 40, "Imaginary");
  }
  if (c.Spe()) PrintAt(2, 1, (*c.labels)(1));
}

void PrintAbscissaTitle(const PlotCall& c) {
  if (c.Spe()) PrintAt(c.geometry.R, 1, (*c.labels)(2));
}
