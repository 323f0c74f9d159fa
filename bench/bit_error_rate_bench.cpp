// The bit error rate module at N = 8192 from K1 = 2 to K2 = 15: the search of the first row,
// the half-decibel table down to 1E-15, the degradations; an undistorted frame at unit peak, no
// plot and no key awaited (waits skipped), the screen output going to the virtual screen only.
#include <benchmark/benchmark.h>

#include <string>

#include "library/library_build.h"
#include "modules/digital/bit_error_rate.h"
#include "modules/digital/digital_modulator.h"
#include "library/library.h"
#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

// The modulator's frame (type "PM" 4 phases or "QAM" 4 levels, ns symbols), scaled to unit peak.
void Modulate(const std::string& type, int ns) {
  const char* skipped = "/////////////////";
  const std::string values[] = {type,
                                type == "QAM" ? "NO" : skipped,
                                type == "PM" ? "NO" : skipped,
                                "4",
                                "10",
                                std::to_string(ns),
                                "PSEU",
                                skipped,
                                "FLAT"};
  for (int k = 1; k <= 9; ++k) S.Param(k) = values[k - 1];
  S.Action = "COMPUTE";
  Perform(DigitalModulator());
  const double nech = static_cast<double>(S.N) / S.SymbolCount;
  for (int i = 0; i < S.N; ++i) {
    S.A(i) /= nech;
    S.B(i) /= nech;
  }
}

void BerTable(benchmark::State& state, const std::string& type) {
  platform::ScriptedFrontend front;
  platform::SetFrontend(&front);
  ResetState();
  ResetConsole();
  S.N = 8192;
  S.A.Redim(0, S.N - 1);
  S.B.Redim(0, S.N - 1);
  S.SkipWaits = "Y";
  S.CanalCount = 5;
  S.CurrentPos = 5;
  Modulate(type, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    S.Param(1) = "2";
    S.Param(2) = "15";
    S.Action = "COMPUTE";
    Locate(5, 1);
    Perform(BitErrorRate());
    benchmark::DoNotOptimize(S.Result(15));
  }
  state.SetLabel(type + " degradation at 1E-15:" + S.Result(15));
  platform::SetFrontend(nullptr);
}

void BM_BerTableQpsk(benchmark::State& state) { BerTable(state, "PM"); }
void BM_BerTable16Qam(benchmark::State& state) { BerTable(state, "QAM"); }
BENCHMARK(BM_BerTableQpsk)->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BerTable16Qam)->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
