#include "modules/digital/differential_demodulation.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

void Help() {
  PrintHeading("Differential demodulation for PM, NPhase = 2^k");
  PrintHelpLine("This module displays BER and SER (a 'Gaussian noise' module must be");
  PrintHelpLine("inserted upstream).");
  PrintHelpLine("After this module, the eye diagram can be viewed.");
}

// A frame the count can be made on: symbols from a digital modulator, and phases. The levels of
// an AM or QAM frame read as phase indices would give a meaningless rate.
bool PhaseFrameUpstream() {
  if (!RequireDigitalModulator()) return false;
  if (S.ModType != "PM" || S.ModStates < 2) {
    EndRun("The differential demodulation needs a PM frame:@the modulation upstream is " + S.ModType);
    return false;
  }
  return true;
}

void Compute() {
  if (!PhaseFrameUpstream()) return;
  if (S.Domain == "F") FFT(S.A, S.B);
  int errors = DifferentialErrors();
  double ser = static_cast<double>(errors) / S.SymbolCount;
  double ber = std::log(2.0) / std::log(static_cast<double>(S.ModStates)) * ser;
  PrintLn(NumText(errors) + " errored symbols");
  PrintLn("Symbol error rate:" + Using("##.##^^^^", ser));
  PrintLn("Bit error rate   :" + Using("##.##^^^^", ber));
  DifferentialProduct(SamplesPerSymbol(), DifferentialRotation());
  PublishResults({static_cast<double>(errors), ser, ber});
  WaitKey(-1);
}

}  // namespace

int DifferentialErrors() {
  const int count = S.SymbolCount, ns = SamplesPerSymbol();
  const double m = S.ModStates;
  int errors = 0;
  for (int i = 0; i < count; ++i) {
    int j = (count + i - 1) % count;
    double received = PhaseOf(S.A(i * ns), S.B(i * ns)) - PhaseOf(S.A(j * ns), S.B(j * ns));
    double d = received - (static_cast<double>(S.Symbols(i)) - S.Symbols(j)) / m * kPi;
    if (std::abs(d) > kPi) d = std::remainder(d, kTwoPi);  // into [-pi, pi] at once, any index step
    if (std::abs(d) > kPi / m) ++errors;
  }
  return errors;
}

double DifferentialRotation() {
  double theta0 = S.ModStates == 2 ? 0 : kQuarterPi;
  if (S.ModVariant != "NO") theta0 += kPi / S.ModStates;
  return theta0;
}

void DifferentialProduct(int ns, double theta0) {
  const int n = S.N;
  const double c = std::cos(theta0), s = std::sin(theta0);
  // x(n) conj(p), p = x(n - ns) (c + js); x(n - ns) is still the input sample when the frame is
  // treated downwards, and the first ns samples use the saved copy of the last ns.
  const auto multiply = [&](int k, double ar, double br) {
    double pr = ar * c - br * s, pi = ar * s + br * c;
    double a = S.A(k), b = S.B(k);
    S.A(k) = a * pr + b * pi;
    S.B(k) = b * pr - a * pi;
  };
  std::vector<double> lastA(static_cast<size_t>(ns)), lastB(static_cast<size_t>(ns));
  for (int w = 0; w < ns; ++w) {
    lastA[static_cast<size_t>(w)] = S.A(n - ns + w);
    lastB[static_cast<size_t>(w)] = S.B(n - ns + w);
  }
  for (int k = n - 1; k >= ns; --k) multiply(k, S.A(k - ns), S.B(k - ns));
  for (int w = 0; w < ns; ++w) multiply(w, lastA[static_cast<size_t>(w)], lastB[static_cast<size_t>(w)]);
}

const ModuleDescriptor& DifferentialDemodulation() {
  static const ModuleDescriptor module{
      33,
      "*Differential demodulation",
      LibraryGroup::kDigital,
      {},
      Help,
      nullptr,
      Compute,
      {"Number of errors", "Symbol error rate", "Bit error rate"},
  };
  return module;
}
