// One whole run of the example 16QAM canal (modulator, transmit filter, noise, receive filter,
// coherent demodulation) at N = 8192, as the batch run does it: no pause, no key awaited, the
// screen output going to the virtual screen only.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "canal/canal_file.h"
#include "driver/run.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

// A working directory holding a copy of share/STOCK, left again at the end.
class WorkingCopy {
 public:
  WorkingCopy() {
    old_ = std::filesystem::current_path();
    char pattern[] = "/tmp/telvanor_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::path share = std::filesystem::path(TELVANOR_SOURCE_DIR) / "share";
    std::filesystem::copy(share / "STOCK", dir_ / "STOCK", std::filesystem::copy_options::recursive);
    std::filesystem::current_path(dir_);
  }
  ~WorkingCopy() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path old_, dir_;
};

void BM_Qam16CanalRun(benchmark::State& state) {
  WorkingCopy copy;
  platform::ScriptedFrontend front;
  platform::SetFrontend(&front);
  ResetState();
  ResetConsole();
  S.N = static_cast<int>(state.range(0));
  S.SkipWaits = "Y";
  S.Pause = "NO";
  BuildLibrary();
  if (!LoadCanal("QAM16")) {
    state.SkipWithError("STOCK/QAM16.CAN cannot be read");
    platform::SetFrontend(nullptr);
    return;
  }
  std::string ber;
  for (auto _ : state) {
    S.A.Redim(0, S.N - 1);  // the frame is allocated anew before every run
    S.B.Redim(0, S.N - 1);
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
    ber = RunCanal(S.Pause, {{5, 5}})[0];
    benchmark::DoNotOptimize(ber);
  }
  state.SetLabel("BER" + ber);
  platform::SetFrontend(nullptr);
}
BENCHMARK(BM_Qam16CanalRun)->Arg(256)->Arg(8192)->Unit(benchmark::kMillisecond);

}  // namespace
