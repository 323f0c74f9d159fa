// Speed of the frame transform, next to FFTW's transform of the same size when it is installed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <limits>

#include "driver/session.h"
#include "dsp/fft.h"
#include "frame/frame_fft.h"
#include "state/state.h"

#ifdef TELVANOR_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

// A frame of n samples holding a test signal, in the time domain, in the arrays the program
// allocates for a run (laid out as a run has them).
void PrepareFrame(int n) {
  ResetState();
  S.N = n;
  S.dT = 1e-9;
  S.dF = 1 / (n * S.dT);
  if (!AllocateFrame()) std::abort();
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

// The kernel alone, forward and back by turns (1/n on the way back keeps the values bounded).
void KernelBothWays(Array<double>& re, Array<double>& im, int n) {
  static int sign = -1;
  FftTransform(re, im, n, sign, IsPowerOfFour(n), sign < 0 ? 1.0 : 1.0 / n, nullptr);
  sign = -sign;
}

// The kernel alone (no domain indicator, no state): the variant the frame transform picks.
void BM_FftKernel(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  PrepareFrame(n);
  for (auto _ : state) {
    KernelBothWays(S.A, S.B, n);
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

// Nanoseconds per call of f, timed over `calls` calls.
template <class F>
double NanosecondsPerCall(int calls, F f) {
  auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < calls; ++k) f();
  std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
  return d.count() / calls;
}

// The frame transform, the kernel alone and FFTW's plan timed alternately, each as the best of
// many short batches, so that a load that changes during the run weighs on all three alike.
// frame_ratio and kernel_ratio: our time over FFTW's.
void BM_FftOverFftw(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  PrepareFrame(n);
  Array<double> re = S.A, im = S.B;
  fftw_complex* in = fftw_alloc_complex(static_cast<size_t>(n));
  fftw_complex* out = fftw_alloc_complex(static_cast<size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
  for (int i = 0; i < n; ++i) {
    in[i][0] = re(i);
    in[i][1] = im(i);
  }
  const int calls = n <= 1024 ? 64 : 8;
  double frame = std::numeric_limits<double>::infinity(), kernel = frame, fftw = frame;
  for (auto _ : state) {
    frame = std::min(frame, NanosecondsPerCall(calls, [] { FFT(S.A, S.B); }));
    kernel = std::min(kernel, NanosecondsPerCall(calls, [&] {
                        KernelBothWays(re, im, n);
                        benchmark::ClobberMemory();
                      }));
    fftw = std::min(fftw, NanosecondsPerCall(calls, [&] {
                      fftw_execute(plan);
                      benchmark::ClobberMemory();
                    }));
  }
  state.counters["frame_ns"] = frame;
  state.counters["kernel_ns"] = kernel;
  state.counters["fftw_ns"] = fftw;
  state.counters["frame_ratio"] = frame / fftw;
  state.counters["kernel_ratio"] = kernel / fftw;
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_FftOverFftw)->Arg(256)->Arg(8192)->Iterations(2000);
#endif

}  // namespace
