/*
 * Multiplies spectrum bins by complex gains and reports each gain to NoiseBandwidth. A filter
 * calls BeginFiltering, then FilterBin or ClearBin for its bins, then EndFiltering with the same
 * flag.
 */
#include "modules/analog/filter_bins.h"

#include <cmath>

#include "base/errors.h"
#include "frame/frame_fft.h"
#include "frame/noise_bandwidth.h"
#include "state/state.h"

void BeginFiltering(bool included) {
  if (included) NoiseBandwidth(0, 0, 0, "Y");
  if (S.Domain == "T") FFT(S.A, S.B);
}

void EndFiltering(bool included) {
  if (included) NoiseBandwidth(0, 0, 0, "C");
}

void FilterBin(int k, double hr, double hi) {
  double x = S.A(k), y = S.B(k);
  double re = x * hr - y * hi;
  double im = x * hi + y * hr;
  // Tested before the stores, so a refused bin keeps its old value.
  if (!std::isfinite(hr) || !std::isfinite(hi) || !std::isfinite(re) || !std::isfinite(im)) throw BasicError(kOverflow);
  S.A(k) = re;
  S.B(k) = im;
  NoiseBandwidth(k, hr, hi, "");
}

void ClearBin(int k) {
  S.A(k) = 0;
  S.B(k) = 0;
  NoiseBandwidth(k, 0, 0, "");
}
