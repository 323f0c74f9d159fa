// The parallel sweep: 1000 runs of the example 16QAM canal at N = 8192 (one per C/N of its noise
// module), each in its own private directory, the runs of each worker process made one after
// another in it, with 1 and with 8 workers.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/sweep.h"
#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

namespace fs = std::filesystem;

class NoKeys : public platform::ScriptedFrontend {
 public:
  bool Batch() const override { return true; }
};

void BM_SweepOf1000Runs(benchmark::State& state) {
  const fs::path old = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "telvanor_sweep_XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  fs::copy(fs::path(TELVANOR_SOURCE_DIR) / "share" / "STOCK", dir / "STOCK",
           fs::copy_options::recursive);
  std::ofstream(dir / "RS.VAL", std::ios::binary)
      << "14\r\n2\r\n3\r\n12\r\n1\r\n\"NO\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\"8192\"\r\n\"\"\r\n";
  fs::current_path(dir);
  NoKeys front;
  platform::SetFrontend(&front);
  SweepRequest r;
  r.canal = "QAM16";
  r.axes = {"3,1=1:1000:1"};
  r.columns = {"5,5", "5,7"};
  r.tableFile = (dir / "SWEEP.CSV").string();
  r.workers = static_cast<int>(state.range(0));
  r.program = TELVANOR_BINARY;
  r.workingDir = dir.string();
  int status = 0;
  for (auto _ : state) {
    ResetState();
    ResetConsole();
    status = RunSweep(r);
  }
  if (status != 0) state.SkipWithError("the sweep did not end cleanly");
  state.SetLabel(std::to_string(r.workers) + " workers");
  platform::SetFrontend(nullptr);
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SweepOf1000Runs)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
