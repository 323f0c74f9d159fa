// A run of a sweep against a run of a --run list, at N = 8192: the example 16QAM canal run 200
// times by a sweep with one worker (--jobs 1: one process makes every run, each in the worker's
// private directory) and by --run QAM16,QAM16,... in one process, timed by turns in one run so
// that a load that changes weighs on both alike; each figure is the best of the iterations, per
// run. "ratio" is a sweep run over a run of the list. With TELVANOR_BEFORE naming the binary of an
// earlier version, its sweep is timed by turns as well ("before_ratio": its sweep run over our
// list run).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "process_time.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 200;

std::vector<std::string> SweepCommand(const std::string& binary) {
  return {binary, "--sweep", "QAM16", "--vary", "3,1=1:" + std::to_string(kRuns) + ":1", "--result", "5,7",
          "--out", "SWEEP.CSV", "--jobs", "1"};
}

std::vector<std::string> RunListCommand(const std::string& binary) {
  std::string names = "QAM16";
  for (int k = 1; k < kRuns; ++k) names += ",QAM16";
  return {binary, "--run", names, "--no-png"};
}

void BM_SweepRunVsRunListRun(benchmark::State& state) {
  const fs::path old = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "telvanor_sweep_list_XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  fs::copy(fs::path(TELVANOR_SOURCE_DIR) / "share", dir, fs::copy_options::recursive);
  std::ofstream(dir / "RS.VAL", std::ios::binary)
      << "14\r\n2\r\n3\r\n12\r\n1\r\n\"NO\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\"8192\"\r\n\"\"\r\n";
  fs::current_path(dir);
  const char* before = std::getenv("TELVANOR_BEFORE");
  const double infinity = std::numeric_limits<double>::infinity();
  double sweep = infinity, list = infinity, earlier = infinity;
  for (auto _ : state) {
    sweep = std::min(sweep, Milliseconds(SweepCommand(TELVANOR_BINARY)) / kRuns);
    list = std::min(list, Milliseconds(RunListCommand(TELVANOR_BINARY)) / kRuns);
    if (before) earlier = std::min(earlier, Milliseconds(SweepCommand(before)) / kRuns);
  }
  if (sweep == infinity || list == infinity) state.SkipWithError("a command did not end with status 0");
  state.counters["sweep_run_ms"] = sweep;
  state.counters["list_run_ms"] = list;
  state.counters["ratio"] = sweep / list;
  if (earlier != infinity) {
    state.counters["before_sweep_run_ms"] = earlier;
    state.counters["before_ratio"] = earlier / list;
  }
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SweepRunVsRunListRun)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
