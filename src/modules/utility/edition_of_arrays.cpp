/*
 * Prepares the signal or the filter arrays for ArrayEditor and undoes the display scaling
 * afterwards. Compute reads the choices and turns away the cases that cannot be edited; EditFilter
 * or EditSignal then handles the domain and the scale. The filter path borrows S.Domain, which
 * otherwise describes the signal, and puts it back when it ends.
 */
#include "modules/utility/edition_of_arrays.h"

#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "modules/module_kit.h"
#include "modules/utility/array_editor.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("                    Signal Filter        ", "SIGNAL", " 6", "FL20", "     "),
          ParamDef("Signal domain       Time      Frequency  ", "  TIME", " 9", "FL20", "     "),
          ParamDef("Coordinates         R  P  PL             ", "     R", " 2", "FL20", "     ")};
}

void Help() {
  PrintHeading("Edition of arrays A() and B()");
  PrintHelpLine("Edition may be done in rectangular coordinates, or polar coordinates");
  PrintHelpLine("with module in normal or logarithmic units.");
  PrintHelpLine("In any case, return to rectangular coordinates at the end of edition.");
}

// The filter arrays, held in the frequency domain, edited in `domain`; an impulse response is
// shown multiplied by the symbol duration, or unscaled when there are no symbols.
void EditFilter(const std::string& domain, const std::string& coords) {
  if (domain == "F") {
    ArrayEditor(S.FilterRe, S.FilterIm, S.N, coords);
    return;
  }
  const std::string saved = S.Domain;
  // FFT works from S.Domain, so it must name the filter's domain here. The second FFT below sets
  // nothing and relies on the domain this first one leaves.
  S.Domain = "F";
  FFT(S.FilterRe, S.FilterIm);
  const bool scaled = DigitalModulatorUpstream() && S.dF > 0;
  // The frame lasts 1 / dF, so SymbolCount * dF is the symbol rate: 128 symbols with dF = 1000 Hz
  // give g = 128000. The fallback of 1 makes both scaling loops neutral.
  const double g = scaled ? S.SymbolCount * S.dF : 1;
  if (!scaled) {
    Locate(3, 1);
    Color(S.ColorWarn);
    Print("No digital modulator upstream: the impulse response is shown unscaled");
    Color(7);
  }
  for (int i = 0; i < S.N; ++i) {
    S.FilterRe(i) /= g;
    S.FilterIm(i) /= g;
  }
  // Passing g lets the editor refuse a value that would overflow when the loop below multiplies it
  // back.
  ArrayEditor(S.FilterRe, S.FilterIm, S.N, coords, g);
  for (int i = 0; i < S.N; ++i) {
    S.FilterRe(i) *= g;
    S.FilterIm(i) *= g;
  }
  FFT(S.FilterRe, S.FilterIm);
  S.Domain = saved;
}

// The signal, left in `domain`; a spectrum is shown multiplied by dF. A frame that no module has
// filled yet takes the chosen domain as it is.
void EditSignal(const std::string& domain, const std::string& coords) {
  if (S.Domain.empty())
    S.Domain = domain;
  else if (domain != S.Domain)
    FFT(S.A, S.B);
  if (domain != "F") {
    ArrayEditor(S.A, S.B, S.N, coords);
    return;
  }
  // A dF of 0 would wipe out the spectrum and make the inverse factor infinite; the negated test
  // also stops a NaN.
  if (!(S.dF > 0)) {
    MessageBox("The frame has no frequency step yet:@edit it in the time domain");
    return;
  }
  // With dF = 0.5 a sample of 4 is shown as 2, and a typed 3 is stored as 6.
  ComplexGain(S.dF, 0);
  ArrayEditor(S.A, S.B, S.N, coords, 1 / S.dF);
  ComplexGain(1 / S.dF, 0);
}

void Compute() {
  Cls();
  const std::string object = Left(Trim(S.Param(1)), 1);
  const std::string domain = Left(Trim(S.Param(2)), 1) == "F" ? "F" : "T";
  const std::string coords = UCase(Trim(S.Param(3)));
  // Placed before the SkipWaits test, so the refusal is shown even in a run that skips waits.
  if (object == "F" && CurrentStorage() == StorageMode::kFiles) {
    MessageBox("Invalid 'Filter' choice'. Enter 'A' at screen #1 line 2");
    return;
  }
  // Without waits the whole edit is left out, including the change of domain, so the frame passes
  // through unchanged.
  if (S.SkipWaits != "N") return;
  if (object == "F")
    EditFilter(domain, coords);
  else
    EditSignal(domain, coords);
}

}  // namespace

const ModuleDescriptor& EditionOfArrays() {
  static const ModuleDescriptor module{
      4, "Edition of arrays", LibraryGroup::kUtilities, Parameters(), Help, nullptr, Compute,
  };
  return module;
}
