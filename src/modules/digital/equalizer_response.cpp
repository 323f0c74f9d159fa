#include "modules/digital/equalizer_response.h"

#include <cmath>
#include <vector>

#include "base/basic_text.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "frame/noise_bandwidth.h"
#include "state/state.h"

void FinishEqualization(const EqualizerFilter& eq, double theta, double offset, bool inNoiseBandwidth) {
  const int n = S.N;
  // In place, as during the convergence: a recursive tap that reaches past the frame's start
  // reads what the convergence left at the frame's end.
  eq.FilterFrame(eq.InputRe().data(), eq.InputIm().data(), S.A.Data(), S.B.Data());
  const std::vector<double> outRe(S.A.Data(), S.A.Data() + n), outIm(S.B.Data(), S.B.Data() + n);
  S.GroupDelay = 0;

  // The impulse response, recursive taps fed back, in the signal arrays for the transform. The
  // impulse enters after the span of the upstream taps, so that their outputs come first and are
  // fed back too; the response is then moved back to put the impulse at sample 0.
  const int lead = eq.Up() * CInt(static_cast<double>(n) / S.SymbolCount) % n;
  std::vector<double> impulseRe(static_cast<size_t>(n), 0), impulseIm(static_cast<size_t>(n), 0);
  impulseRe[static_cast<size_t>(lead)] = std::cos(theta);
  impulseIm[static_cast<size_t>(lead)] = std::sin(theta);
  S.A.Fill(0);
  S.B.Fill(0);
  eq.FilterFrame(impulseRe.data(), impulseIm.data(), S.A.Data(), S.B.Data());
  RotateArray(S.A, n, -lead);
  RotateArray(S.B, n, -lead);
  const double scale = std::sqrt(n * S.dF / S.dT);
  for (int k = 0; k < n; ++k) {
    S.A(k) *= scale;
    S.B(k) *= scale;
  }
  S.Domain = "T";
  FFT(S.A, S.B);
  if (offset != 0) TimeFreqShift(S.A, S.B, "T", offset);
  if (inNoiseBandwidth) NoiseBandwidth(0, 0, 0, "Y");
  for (int k = 0; k < n; ++k) NoiseBandwidth(k, S.A(k), S.B(k), "");
  if (inNoiseBandwidth) NoiseBandwidth(0, 0, 0, "C");

  for (int k = 0; k < n; ++k) {
    S.A(k) = outRe[static_cast<size_t>(k)];
    S.B(k) = outIm[static_cast<size_t>(k)];
  }
  S.Domain = "T";
  ShowDomainIndicator();
}
