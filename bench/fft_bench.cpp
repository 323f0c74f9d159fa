// Speed of the frame transform, next to FFTW's transform of the same size when it is installed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/fft.h"
#include "frame/frame_fft.h"
#include "state/state.h"

#ifdef TELVANOR_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

// A frame of n samples holding a test signal, in the time domain.
void PrepareFrame(int n) {
  ResetState();
  S.N = n;
  S.dT = 1e-9;
  S.dF = 1 / (n * S.dT);
  S.A.Redim(0, n - 1);
  S.B.Redim(0, n - 1);
  for (int i = 0; i < n; ++i) {
    S.A(i) = std::cos(0.01 * i * i);
    S.B(i) = std::sin(0.3 * i);
  }
  S.Domain = "T";
}

// One transform per iteration, alternately to the frequency domain and back.
void BM_Fft(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  PrepareFrame(n);
  for (auto _ : state) {
    FFT(S.A, S.B);
    benchmark::DoNotOptimize(S.A.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Fft)->Arg(256)->Arg(1024)->Arg(8192);

// The kernel alone (no domain indicator, no state): the variant the frame transform picks.
void BM_FftKernel(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  PrepareFrame(n);
  for (auto _ : state) {
    FftTransform(S.A, S.B, n, -1, IsPowerOfFour(n), 1.0, nullptr);
    benchmark::DoNotOptimize(S.A.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FftKernel)->Arg(256)->Arg(1024)->Arg(8192);

#ifdef TELVANOR_HAVE_FFTW
// FFTW's complex transform of the same size (planned with FFTW_MEASURE, out of place).
void BM_Fftw(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fftw_complex* in = fftw_alloc_complex(static_cast<size_t>(n));
  fftw_complex* out = fftw_alloc_complex(static_cast<size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
  for (int i = 0; i < n; ++i) {
    in[i][0] = std::cos(0.01 * i * i);
    in[i][1] = std::sin(0.3 * i);
  }
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_Fftw)->Arg(256)->Arg(1024)->Arg(8192);
#endif

}  // namespace
