// Batch runs of the program itself at N = 256 (the default): a process per run against many runs
// in one process (--run A,A,A...), for the 16QAM link and for a graphics run (QPSKEYE, an eye
// diagram written as PNG, and with --no-png). Each figure is the best of the iterations, the two
// ways timed by turns in one run, so that a load that changes weighs on both alike; "ratio" is a
// process per run over a run in one process. With TELVANOR_BEFORE naming the binary of an earlier
// version, its process per run is timed by turns as well ("before_ratio": its time over ours).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "process_time.h"

namespace {

namespace fs = std::filesystem;

// The batch command of `binary` for the canal named `repeats` times.
std::vector<std::string> RunCommand(const std::string& binary, const std::string& canal, int repeats, bool noPng) {
  std::string names = canal;
  for (int k = 1; k < repeats; ++k) names += "," + canal;
  std::vector<std::string> command = {binary, "--run", names};
  if (noPng) command.push_back("--no-png");
  return command;
}

void BM_ProcessPerRunVsRunsInOneProcess(benchmark::State& state, const char* canal, bool noPng) {
  constexpr int kRepeats = 100;
  const fs::path old = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "telvanor_batch_XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  fs::copy(fs::path(TELVANOR_SOURCE_DIR) / "share", dir, fs::copy_options::recursive);
  fs::current_path(dir);
  const char* before = std::getenv("TELVANOR_BEFORE");
  const double infinity = std::numeric_limits<double>::infinity();
  double alone = infinity, together = infinity, earlier = infinity;
  for (auto _ : state) {
    alone = std::min(alone, Milliseconds(RunCommand(TELVANOR_BINARY, canal, 1, noPng)));
    together = std::min(together, Milliseconds(RunCommand(TELVANOR_BINARY, canal, kRepeats, noPng)) / kRepeats);
    if (before && !noPng) earlier = std::min(earlier, Milliseconds(RunCommand(before, canal, 1, false)));
  }
  if (alone == infinity || together == infinity) state.SkipWithError("a run did not end with status 0");
  state.counters["per_process_ms"] = alone;
  state.counters["in_one_process_ms"] = together;
  state.counters["ratio"] = alone / together;
  if (earlier != infinity) {
    state.counters["before_per_process_ms"] = earlier;
    state.counters["before_ratio"] = earlier / alone;
    state.counters["before_over_in_one_process"] = earlier / together;
  }
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK_CAPTURE(BM_ProcessPerRunVsRunsInOneProcess, QAM16, "QAM16", false)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_ProcessPerRunVsRunsInOneProcess, QPSKEYE, "QPSKEYE", false)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_ProcessPerRunVsRunsInOneProcess, QPSKEYE_no_png, "QPSKEYE", true)->Iterations(20)->UseRealTime();

}  // namespace
