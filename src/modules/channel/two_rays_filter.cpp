#include "modules/channel/two_rays_filter.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "frame/noise_bandwidth.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

struct Response {
  double re, im;
};

// H where the second ray lags by the angle x = 2 pi (f - fn) tau: 1 - rho e^(-jx).

Response Ray(double rho, double x) { return {1 - rho * std::cos(x), rho * std::sin(x)}; }

void Multiply(int k, const Response& h) {
  double a = S.A(k), b = S.B(k);
  S.A(k) = a * h.re - b * h.im;
  S.B(k) = a * h.im + b * h.re;
  NoiseBandwidth(k, h.re, h.im, "");
}

}  // namespace

void TwoRaysFilter(double s, double tau, double fn, double& gdOut, const std::string& gdChoice) {
  if (S.Domain == "T") FFT(S.A, S.B);
  const double rho = 1 - std::pow(10.0, -s / 20);

  // Mean group delay over the symbol band: the phase difference of H between its two edges.
  const double band = S.SymbolCount * S.dF;
  if (band == 0) throw BasicError(kDivisionByZero);
  const double x1 = tau * (band / 2 - fn) * kTwoPi;
  const double x2 = tau * (-band / 2 - fn) * kTwoPi;
  const double phi1 = PhaseOf(1 - rho * std::cos(x1), rho * std::sin(x1));
  const double phi2 = PhaseOf(1 - rho * std::cos(x2), rho * std::sin(x2));
  gdOut = -(phi1 - phi2) / (band * kTwoPi);

  Locate(9, 1);
  Print("Group delay");
  Locate(CsrLin(), 34);
  PrintLn(Using("#####.###", gdOut / S.Ut) + " " + S.TimeUnit);

  // Bin k is the frequency k dF: its angle is 2 pi (k dF - fn) tau, computed for each bin
  // rather than accumulated, so that it stays exact over long frames.
  const double alpha = fn * tau * -kTwoPi;
  const double delta = tau * S.dF * kTwoPi;
  const int half = S.N / 2;
  Multiply(0, Ray(rho, alpha));
  for (int k = 1; k < half; ++k) {
    Multiply(k, Ray(rho, alpha + k * delta));
    Multiply(S.N - k, Ray(rho, alpha - k * delta));
  }
  Multiply(half, Ray(rho, alpha - half * delta));

  if (gdChoice == "GD0") {
    TimeFreqShift(S.A, S.B, "TA", -gdOut);
    if (CurrentStorage() != StorageMode::kFiles) TimeFreqShift(S.FilterRe, S.FilterIm, "T", -gdOut);
  }
}
