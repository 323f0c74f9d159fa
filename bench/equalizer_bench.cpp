// The signature search of the auto-adaptive equalizer at N = 8192: 16QAM of 1024 symbols through
// the Nyquist filter and a two rays channel, tries of up to 10 frames each, the selectivity
// raised from 0 dB by steps of 8 dB (dRo = 1 dB) up to 30 dB or down the dichotomy. The graphic
// screen is drawn as in a run; no picture is written.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "frame/frame_fft.h"
#include "modules/analog/raised_cosine_filter.h"
#include "modules/channel/two_rays_filter.h"
#include "modules/digital/digital_modulator.h"
#include "modules/digital/equalizer.h"
#include "library/library.h"
#include "platform/frontend.h"
#include "platform/framebuffer.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "ui/console.h"

namespace {

// A scratch working directory for the temporary files, left again at the end.
class ScratchWork {
 public:
  ScratchWork() {
    old_ = std::filesystem::current_path();
    char pattern[] = "/tmp/telvanor_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::current_path(dir_);
  }
  ~ScratchWork() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path old_, dir_;
};

// `module`'s defaults with (index, value) changes, then "COMPUTE".
void Compute(ModuleDescription module, std::initializer_list<std::pair<int, const char*>> changes) {
  S.Action = "BEGIN";
  Perform(module());
  for (int k = 1; k <= S.ParamCount; ++k) {
    std::string text = S.Param(k), label, value;
    TakeItem(text, label, "\xB3");
    TakeItem(text, value, "\xB3");
    S.Param(k) = Trim(value);
  }
  for (const auto& c : changes) S.Param(c.first) = c.second;
  Locate(5, 1);
  S.Action = "COMPUTE";
  Perform(module());
}

void BM_Signature(benchmark::State& state) {
  ScratchWork work;
  platform::ScriptedFrontend front;
  platform::SetFrontend(&front);
  ResetState();
  ResetConsole();
  S.N = 8192;
  S.SkipWaits = "Y";
  S.LibName(34) = "Two rays model";
  S.CanalCount = 2;
  S.CanalModule(1) = 34;
  const std::string tau = std::to_string(state.range(0));
  S.CanalParam(1, 1) = "0";
  S.CanalParam(1, 2) = tau;
  S.CanalParam(1, 3) = "0";
  S.CanalParam(1, 4) = "GD0";
  std::string result;
  for (auto _ : state) {
    state.PauseTiming();
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
    Compute(DigitalModulator, {{6, "1024"}});
    Compute(RaisedCosineFilter, {{3, "100"}});
    if (S.Domain == "F") FFT(S.A, S.B);
    std::string op = "W", comment;
    RW(S.A, S.B, op, "SIGNAL", comment, 0, 0);
    double gd;
    TwoRaysFilter(0, Val(tau) * S.Ut, 0, gd, "GD0");
    S.CurrentPos = 2;
    state.ResumeTiming();
    Compute(AutoAdaptiveEqualizer, {{8, "ACQ."}, {9, "10,30"}});
    result = S.Result(2);
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel("tau " + tau + " ns: signature" + result + " dB");
  platform::SetFrontend(nullptr);
  platform::ResetGraphics();
}
BENCHMARK(BM_Signature)->Arg(5)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
