/*
 * Plots the signal or the filter and lets the choices be changed between plots. The choices are
 * shared through g, which ReadChoices rebuilds from the parameter strings and must do before Check
 * or Compute uses them. Compute loops: it brings the chosen arrays to the wanted domain, plots
 * them and, unless the answer is "N", opens the parameter screen and reads the choices again. The
 * filter arrays end in the frequency domain, whereas the signal keeps the domain last plotted.
 */
#include "modules/utility/graphics_module.h"

#include <cmath>
#include <string>

#include "frame/frame_fft.h"
#include "graphics/plot_arrays.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

// The module's choices, read again from Param(1..5) at every action.
struct GraphChoices {
  std::string GraphObject = "S";  // "S" signal, "F" filter
  std::string GraphDomain = "T";  // "T" time, "F" frequency
  std::string GraphCoords = "R";
  std::string GraphArrays = "AB";
  std::string GraphEye = "N";
};
GraphChoices g;

void ReadChoices() {
  // Exact comparisons: anything but "FILTER" selects the signal and, on the next line, anything
  // but "TIME" the frequency domain.
  g.GraphObject = S.Param(1) == "FILTER" ? "F" : "S";
  g.GraphDomain = S.Param(2) == "TIME" ? "T" : "F";
  g.GraphCoords = S.Param(3);
  g.GraphArrays = S.Param(4);
  g.GraphEye = S.Param(5);
}

std::vector<std::string> Parameters() {
  return {ParamDef("Display of                   signal filter      ", "SIGNAL", " 6", "FL29", ""),
          ParamDef("Domain                       frequency      time", "  TIME", " 9", "FL29", ""),
          ParamDef("Coordinates (see above)      r  p  pl f  c      ", "     R", " 2", "FL29", ""),
          ParamDef("Array  A() B()  or both      a  b  ab           ", "    AB", " 2", "FL29", ""),
          ParamDef("Eye diagram                  y n                ", "     N", " 1", "FL29", "")};
}

void Help() {
  PrintHeading("Graphics on the screen, or to the printer");
  PrintHelpLine("Display of the time or frequency representation of the signal or filters");
  PrintHelpLine("at a given point of the transmission canal.");
  PrintLn();
  PrintHelpLine("Coordinates:  Rectangular (r), Polar (p)");
  PrintHelpLine("              Polar with module in logarithmic units (pl)");
  PrintHelpLine("              Fresnel plan (f) Constellation (c)");
  PrintLn();
}

// Tests g, not the parameter strings, and so depends on ReadChoices having run as the descriptor's
// refresh routine. Field 2 is taken as it is; a domain that does not suit the coordinates or the
// eye diagram is refused at fields 3 and 5.
FieldCheck Check(int field) {
  FieldCheck answer;
  const bool isotropic = g.GraphCoords == "F" || g.GraphCoords == "C";
  switch (field) {
    case 1:
      if (CurrentStorage() == StorageMode::kFiles && g.GraphObject == "F") answer = Refuse();
      break;
    case 3:
      // These two plots are open only to the signal in the time domain; the arrays and eye fields
      // then do not apply, hence the skip of 2.
      if (isotropic) answer = (g.GraphObject == "F" || g.GraphDomain == "F") ? Refuse() : SkipFields(2);
      break;
    case 4:
      if (g.GraphArrays != "A" && g.GraphArrays != "B" && g.GraphArrays != "AB") answer = Refuse();
      break;
    case 5:
      if (g.GraphEye != "N" && g.GraphDomain == "F") answer = Refuse();
      break;
    default:
      break;
  }
  return answer;
}

// Transforms the filter arrays, held in domain `from`, to the other domain.
void TransformFilter(const std::string& from) {
  std::string domain = S.Domain;
  // FFT works from S.Domain, which normally describes the signal, so it is lent to the filter for
  // the call and then restored.
  S.Domain = from;
  FFT(S.FilterRe, S.FilterIm);
  S.Domain = domain;
}

// Largest modulus of the filter arrays.
double FilterPeak() {
  double peak = 0;
  for (int i = 0; i < S.N; ++i) {
    double m = std::sqrt(S.FilterRe(i) * S.FilterRe(i) + S.FilterIm(i) * S.FilterIm(i));
    if (m > peak) peak = m;
  }
  return peak;
}

void ScaleFilter(double factor) {
  for (int i = 0; i < S.N; ++i) {
    S.FilterRe(i) = S.FilterRe(i) / factor;
    S.FilterIm(i) = S.FilterIm(i) / factor;
  }
}

// Plots the filter in GraphDomain; an impulse response is shown with peak modulus 1.
void PlotFilter(Array<std::string>& labels, std::string& answer) {
  std::string domain = S.Domain;
  // A peak of 0 means no scaling: it covers the frequency domain and also an all-zero response,
  // which must not be divided by its peak.
  double peak = g.GraphDomain == "T" ? FilterPeak() : 0;
  if (peak > 0) ScaleFilter(peak);
  S.Domain = g.GraphDomain;
  PlotArrays(S.N, S.FilterRe, S.FilterIm, "F", g.GraphCoords, g.GraphArrays, labels, answer, g.GraphEye);
  S.Domain = domain;
  // Gives the filter its gain back, since the plot scaled the shared arrays themselves and not a
  // copy.
  if (peak > 0) ScaleFilter(1 / peak);
}

void Compute() {
  // Without waits nothing is plotted and neither the signal nor the filter is transformed.
  if (S.SkipWaits != "N") return;
  if (CurrentStorage() == StorageMode::kFiles && g.GraphObject == "F") {
    MessageBox("Graphic 'Filter' illicit. Choose 'a' at screen #1");
    return;
  }
  Array<std::string> labels(0, 6);
  // Follows the filter from plot to plot, so that a second plot in the same domain does not
  // transform it again.
  std::string fd = "F";  // domain the filter arrays are in
  for (;;) {
    // Check skips the arrays field for these coordinates, so its value is replaced here instead of
    // being relied on.
    if (g.GraphCoords == "C" || g.GraphCoords == "F") g.GraphArrays = "B";
    // Preset so that the loop ends unless the plot asks for another round.
    std::string answer = "N";
    if (g.GraphObject == "F") {
      if (g.GraphDomain != fd) {
        TransformFilter(fd);
        fd = g.GraphDomain;
      }
      PlotFilter(labels, answer);
    } else {
      // A frame that no module has filled yet has no domain and is shown as it is.
      if (!S.Domain.empty() && g.GraphDomain != S.Domain) FFT(S.A, S.B);
      PlotArrays(S.N, S.A, S.B, "S", g.GraphCoords, g.GraphArrays, labels, answer, g.GraphEye);
    }
    if (answer == "N") break;
    std::string move;
    HookParamScreen(S.CurrentPos, move);
    Cls();
    ReadChoices();
  }
  // Other modules take the filter arrays to be in the frequency domain, so a filter last shown in
  // time is transformed back.
  if (fd == "T") TransformFilter("T");
}

}  // namespace

const ModuleDescriptor& GraphicsModule() {
  static const ModuleDescriptor module{
      3, "Graphics", LibraryGroup::kUtilities, Parameters(), Help, Check, Compute, {}, nullptr, ReadChoices,
  };
  return module;
}

// The defaults last only until ReadChoices next runs.
void ResetGraphicsModule() { g = GraphChoices(); }
