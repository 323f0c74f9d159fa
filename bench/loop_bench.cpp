// Module Loop repeating the example 16QAM canal (modulator, transmit filter, noise, receive filter,
// coherent demodulation) 100 times at N = 8192 without graphics, as the computation starts it: the
// table rebuilt from the LOOP file at every pass. The temporary files go to the working directory
// on disk, or to a RAM disk (/dev/shm) as the temporary-files path is meant for.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "canal/canal_file.h"
#include "driver/run.h"
#include "driver/session.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

namespace fs = std::filesystem;

// No key ever comes: the final wait of the loop returns at once.
class NoKeys : public platform::ScriptedFrontend {
 public:
  bool Batch() const override { return true; }
};

class WorkingCopy {
 public:
  explicit WorkingCopy(const fs::path& under) {
    old_ = fs::current_path();
    std::string pattern = (under / "telvanor_bench_XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    fs::copy(fs::path(TELVANOR_SOURCE_DIR) / "share" / "STOCK", dir_ / "STOCK",
             fs::copy_options::recursive);
    fs::current_path(dir_);
  }
  ~WorkingCopy() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path old_, dir_;
};

void BM_LoopOf100Passes(benchmark::State& state) {
  const bool ramDisk = state.range(0) == 1;
  if (ramDisk && !fs::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  WorkingCopy copy(ramDisk ? fs::path("/dev/shm") : fs::temp_directory_path());
  NoKeys front;
  platform::SetFrontend(&front);
  InstallProgramHooks();  // the loop runs the canal through the program's RunCanal
  ResetState();
  ResetConsole();
  S.N = 8192;
  BuildLibrary();
  if (!LoadCanal("QAM16")) {
    state.SkipWithError("STOCK/QAM16.CAN cannot be read");
    platform::SetFrontend(nullptr);
    return;
  }
  S.CanalCount += 1;
  S.CanalModule(S.CanalCount) = kLoopEntry;
  const char* loop[] = {"0,0", "1", "100", "1", "5,5", "5,6", "5,7", "0", "NO", "9,9"};
  for (int k = 1; k <= 10; ++k) S.CanalParam(S.CanalCount, k) = loop[k - 1];
  for (auto _ : state) {
    AllocateFrame();
    StartComputation();
  }
  std::string table;
  std::ifstream in("LOOP");
  for (std::string line; std::getline(in, line);) table = line;  // the means
  state.SetLabel(std::string(ramDisk ? "temporary files on a RAM disk" : "temporary files on disk") +
                 ", N =" + std::to_string(S.N) + ", means " + table);
  platform::SetFrontend(nullptr);
}
BENCHMARK(BM_LoopOf100Passes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
