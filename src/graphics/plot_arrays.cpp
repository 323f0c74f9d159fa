#include "graphics/plot_arrays.h"

#include <exception>

#include "base/basic_text.h"
#include "graphics/adapter.h"
#include "graphics/plot_call.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_command.h"
#include "graphics/plot_graduations.h"
#include "graphics/plot_labels.h"
#include "graphics/plot_points.h"
#include "graphics/plot_presets.h"
#include "graphics/plot_report.h"
#include "graphics/plot_scale.h"
#include "graphics/plot_settings.h"
#include "graphics/plot_template.h"
#include "graphics/presentation_screen.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/plot_figure.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"
#include "ui/run_stop.h"

namespace {

// Puts the screen back in text mode if the plot is left by an error or the break keys.
struct TextModeOnUnwind {
  ~TextModeOnUnwind() {
    if (std::uncaught_exceptions() == 0) return;
    platform::Figure().End();
    S.ScreenMode = 0;
    platform::Graphics().SetMode(0);
  }
};

// Screen set-up: geometry of GraphMode, that mode set (which clears the screen), smoothing window
// and the labels printed before the plot area.
void SetUpScreen(PlotCall& c) {
  GraphGeometryValues geo = GraphGeometry();
  c.geometry = PlotGeometry{geo.width, geo.height, geo.textRows, geo.charHeight, geo.charWidth};
  S.ScreenMode = S.GraphMode;
  platform::Graphics().SetMode(S.GraphMode);
  double bandwidth = Val(Plot().PlotSmoothing) * S.Uf;
  if (bandwidth < S.dF) bandwidth = S.dF;
  double q = S.dF > 0 ? bandwidth / S.dF : 1;
  if (q > S.N) q = S.N;
  int w = CInt(q);
  if (w % 2 == 0) ++w;
  c.smoothingBandwidth = bandwidth;
  c.smoothingHalfWidth = (w - 1) / 2;
  PrintPlotLabels(c);
}

// Plot area, frame, graduations, template and curves.
void DrawPlot(PlotCall& c, bool clear) {
  PlotSettings& ps = Plot();
  Locate(1, 1);
  PrintOverGraphics(Space(80));
  if (c.Spe() || c.arrays == "AB" || c.Isotropic()) ps.PlotStems = "N";
  SetPlotArea(c, clear);
  platform::Graphics().ResetLinePattern();
  if (ps.PlotFrame != "N")
    platform::Figure().Box(platform::FigurePart::kFrame, 0, -c.verticalMargin, c.geometry.W - 1, 1 + c.verticalMargin, platform::kDefaultGraphicsColour);
  if (c.Spe()) DrawSpeGraduations(c);
  if (c.Isotropic()) {
    c.zoom = 1;
    c.eye = "N";
    c.arrays = "B";
  }
  DrawVerticalGraduations(c);
  DrawHorizontalGraduations(c);
  DrawTemplate(c);
  PrintAbscissaTitle(c);
  DrawPoints(c);
  DescribePlot(c);
}

// "POS" and the two-digit canal position, or "PLOT" outside a canal.
std::string PlotName() {
  if (S.CurrentPos == 0) return "PLOT";
  std::string digits = Right("0" + Trim(Str(S.CurrentPos)), 2);
  return "POS" + digits;
}

// Margin F4 steps through: 0, 0.05 ... 0.25, then 0 again.
void NextVerticalMargin(PlotCall& c) {
  c.verticalMargin += 0.05;
  if (c.verticalMargin > 0.251) c.verticalMargin = 0;
  for (int row = 1; row <= c.geometry.R; ++row) {
    Locate(row, 1);
    Print(Space(c.margins.Left));
  }
}

// The batch presets of the presentation screen, set before the plot is drawn as its ENTER sets
// them before drawing again: the smoothing bandwidth (which stays for later plots) and the
// template (for this plot, read as that screen reads it, where the plot can show it).
void ApplyPresentationPresets(PlotCall& c) {
  const PlotPresets& p = CurrentPlotPresets();
  if (p.smoothingGiven) Plot().PlotSmoothing = p.smoothing;
  if (!p.templateName.empty() && !c.Isotropic() && (c.arrays == "A" || c.arrays == "B")) {
    Cls();
    Locate(12, 1);
    c.reference.name = p.templateName;
    // A template asked for that cannot be read ends the run, as a module's table does.
    if (!LoadTemplate(c)) StopRunAfterCurrentModule();
    WaitKey();
  }
}

// The plot keys of the batch presets, one at a time, as PlotCommand would return them: Z (the
// zoom doubled) while `zooms` remain, where the zoom changes the plot; then F6, once, on the first
// plot whose points get marks (a constellation, result curves) while they have none. False when
// no key is left.
bool PresetKey(PlotCall& c, int& zooms, std::string& command, int& scan) {
  const bool zoomShows = !c.Isotropic() && !c.Spe();
  if (zooms > 0 && zoomShows) {
    --zooms;
    c.zoom *= 2;
    command = "ERASE";
    return true;
  }
  const bool marksShow = c.Spe() || c.coords == "C";
  if (CurrentPlotPresets().marks && marksShow && Plot().PlotMarks == 0) {
    scan = platform::kF6;
    return true;
  }
  return false;
}

}  // namespace

void PlotArrays(int n, const Array<double>& first, const Array<double>& second, const std::string& object,
                const std::string& coords, std::string& arrays, const Array<std::string>& labels, std::string& answer,
                std::string& eye) {
  Color(7, 0);
  InitPlotSettings();
  PlotCall c;
  c.n = n;
  c.first = &first;
  c.second = &second;
  c.object = object;
  c.coords = coords;
  c.arrays = arrays;
  c.eye = eye;
  c.labels = &labels;
  c.samplesPerSymbol = SamplesPerSymbol(n);
  if (!ComputeStats(c)) {
    MessageBox("Both arrays are constant :@@Real part     = " + Str(c.stats.maxA) + "@Imaginary part = " + Str(c.stats.maxB));
    Color(CurrentFg(), S.ColorBack);
    return;
  }
  DefaultGraduations(c);
  if (c.Spe()) c.margins = PlotMargins{3, 0, 2, 2};
  ApplyPresentationPresets(c);

  TextModeOnUnwind guard;
  PlotSettings& ps = Plot();
  bool setUp = true, clear = false;
  int presetZooms = CurrentPlotPresets().zoomSteps;
  for (;;) {
    if (setUp) SetUpScreen(c);
    // A screen just set up has no pixels to clear, and clearing its viewport would only erase
    // the curve names printed in it: the redraw after "H" looks as the one after F1.
    DrawPlot(c, clear && !setUp);
    Locate(1, 1);
    PrintOverGraphics(kPlotKeyLine);
    PrintLn();
    Locate(ps.PlotCursorRow, ps.PlotCursorCol);
    std::string command;
    int scan = 0;
    if (PresetKey(c, presetZooms, command, scan)) {
      // acted on below as if typed
    } else if (platform::Front().PlotReady(PlotName())) {
      command = "Q";
    } else {
      const PlotRequest request = PlotCommand(c.geometry, c.zoom, c.eye);
      command = request.command;
      c.zoom = request.zoom;
      c.eye = request.eye;
      scan = request.scan;
      ps.PlotCursorRow = CsrLin();
      ps.PlotCursorCol = Pos();
    }
    setUp = false;
    clear = true;
    if (scan == platform::kF3) {
      ps.PlotFrame = ps.PlotFrame == "Y" ? "N" : "Y";
    } else if (scan == platform::kF6) {
      ps.PlotMarks = ps.PlotMarks == 0 ? 1 : 0;
    } else if (scan == platform::kF4) {
      NextVerticalMargin(c);
    } else if (command == "DISPLAY") {
      setUp = true;
      clear = false;
    } else if (command == "NEW" && !c.Spe()) {
      answer = "Y";
      break;
    } else if (command != "ERASE") {
      answer = "N";
      if (command == "Q") break;
      if (command == "P") PresentationScreen(c);
      Color(7, 0);
      setUp = true;
    }
  }
  platform::Figure().End();
  S.ScreenMode = 0;
  platform::Graphics().SetMode(0);
  if (S.Adapter != 3) ScreenFrame(0);
  Color(CurrentFg(), S.ColorBack);
  arrays = c.arrays;
  eye = c.eye;
}
