// Whole batch runs in one process, as `telvanor --run A,B,...` makes them, measured side by side
// with what they are compared with:
// - the 16QAM link of STOCK/QAM16.CAN at N = 256 and N = 8192 (4 samples per symbol) against the
//   same link written in numpy (bench/qam16_numpy.py, run with /usr/bin/python3 when numpy is
//   there), which must give the same bit error rate;
// - the fixed cost of a run: a whole run of the same canal at N = 32, where the arithmetic is a few
//   microseconds, next to the run of its modules alone (no start, no canal read, no screen output);
// - a graphics run writing its plot files (PNG, SVG, CSV) against the same run with --no-png;
// - the peak memory of a process making one run at N = 8192.
// Each figure is the best of its turns, the two sides timed by turns, so that a load that changes
// weighs on both alike.
#include <benchmark/benchmark.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <errno.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "driver/batch.h"
#include "driver/fresh_start.h"
#include "driver/rs_val.h"
#include "driver/run.h"
#include "driver/batch_in_process.h"
#include "frontends/batch/batch_frontend.h"
#include "platform/frontend.h"
#include "state/state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr char kPython[] = "/usr/bin/python3";

// The source tree, as the build names it.
fs::path SourceDir() { return fs::path(TELVANOR_SOURCE_DIR); }

// The text of a file, "" when it cannot be read.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// `text` with its first line equal to `from` (CR LF ends) replaced by `to`.
std::string ReplaceLine(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find("\r\n" + from + "\r\n");
  if (at != std::string::npos) text.replace(at + 2, from.size(), to);
  return text;
}

// A working directory prepared from share/, with QAM16.CAN at n samples and n / 4 symbols, and
// settings for that N; the process works in it until the end of the benchmark.
class WorkingDir {
 public:
  explicit WorkingDir(int n) {
    old_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "telvanor_link_XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    fs::copy(SourceDir() / "share", dir_, fs::copy_options::recursive);
    fs::current_path(dir_);
    std::string canal = FileText(dir_ / "STOCK" / "QAM16.CAN");
    canal = ReplaceLine(ReplaceLine(canal, "256", Str(n).substr(1)), "\"64\"", "\"" + Str(n / 4).substr(1) + "\"");
    WriteText(dir_ / "STOCK" / "QAM16.CAN", canal);
    ResetState();
    S.N = n;
    S.Pause = "NO";
    WriteText(dir_ / "RS.VAL", SettingsFileText());
  }
  ~WorkingDir() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path old_, dir_;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// One batch run in this process, as the program makes each run of a --run list; its status.
int BatchRun(const std::string& canal, std::ostream& out, const std::string& pngDir) {
  ResetToFreshStart();
  frontends::BatchFrontend front(out, pngDir);
  platform::SetFrontend(&front);
  BatchRequest request;
  request.canal = canal;
  int status = RunBatch(request);
  platform::SetFrontend(nullptr);
  return status;
}

// Microseconds per batch run of `canal`, the best of `runs` runs made as the runs of one --run
// list (the lock of the temporary files kept from the first to the last, the settings read by the
// first), or with `alone` each as the only run of its list; infinity when one fails.
double BestBatchRun(const std::string& canal, int runs, const std::string& pngDir = "", bool alone = false) {
  std::ofstream screens("/dev/null");
  std::optional<RunList> list;
  if (!alone) list.emplace();
  double best = kInfinity;
  for (int k = 0; k < runs; ++k) {
    auto start = std::chrono::steady_clock::now();
    if (BatchRun(canal, screens, pngDir) != 0) return kInfinity;
    best = std::min(best, Since(start));
  }
  return best;
}

// Microseconds per batch run of `canal` made as `telvanor --run` makes a list of one.
double BestLoneBatchRun(const std::string& canal, int runs) { return BestBatchRun(canal, runs, "", true); }

// Microseconds of the modules' computation alone (the canal loaded, the frame allocated, the
// screens going nowhere), the best of `runs` runs.
double BestCanalComputation(const std::string& canal, int runs) {
  std::ostream nowhere(nullptr);
  if (BatchRun(canal, nowhere, "") != 0) return kInfinity;  // leaves the canal and frame in place
  frontends::BatchFrontend front(nowhere, "");
  platform::SetFrontend(&front);
  double best = kInfinity;
  for (int k = 0; k < runs; ++k) {
    auto start = std::chrono::steady_clock::now();
    RunCanal("NO");
    best = std::min(best, Since(start));
  }
  platform::SetFrontend(nullptr);
  return best;
}

// What the command prints on its standard output, "" when it cannot be started or fails.
std::string Output(const std::vector<std::string>& command) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "";
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  int raw = 0;
  if (!started || waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return "";
  return text;
}

// The number after `key=` in `text`, NaN when there is none.
double Field(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + "=");
  return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + key.size() + 1, nullptr);
}

bool NumpyThere() {
  return access(kPython, X_OK) == 0 && Output({kPython, "-c", "import numpy; print(1)"}) == "1\n";
}

// The QAM16 link in one process against the numpy version, at N = state.range(0).
void BM_Qam16RunsAgainstNumpy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int runs = n <= 1024 ? 200 : 20;
  WorkingDir dir(n);
  const bool numpy = NumpyThere();
  const std::string script = (SourceDir() / "bench" / "qam16_numpy.py").string();
  double ours = kInfinity, theirs = kInfinity, numpyBer = std::nan("");
  for (auto _ : state) {
    ours = std::min(ours, BestBatchRun("QAM16", runs));
    if (!numpy) continue;
    const std::string line = Output({kPython, script, Str(n).substr(1), Str(runs).substr(1)});
    if (line.empty()) {
      state.SkipWithError("bench/qam16_numpy.py did not run to its end");
      return;
    }
    theirs = std::min(theirs, Field(line, "us_per_run"));
    numpyBer = Field(line, "ber");
  }
  const double canalBer = Val(S.Result(5));
  if (ours == kInfinity) state.SkipWithError("a run of QAM16 did not end with status 0");
  state.counters["ours_us"] = ours;
  state.counters["canal_ber"] = canalBer;
  if (!numpy) {
    state.SetLabel("numpy not installed: no comparison");
    return;
  }
  const double berDifference = std::fabs(numpyBer - canalBer) / canalBer;
  // The numpy version draws the same noise: its BER differs by rounding only.
  if (!(berDifference < 1e-9)) {
    const std::string message = "the numpy version gives the BER " + Str(numpyBer) + ", the canal" + Str(canalBer);
    state.SkipWithError(message.c_str());
  }
  state.counters["numpy_us"] = theirs;
  state.counters["numpy_over_ours"] = theirs / ours;
  state.counters["ber_relative_difference"] = berDifference;
}
BENCHMARK(BM_Qam16RunsAgainstNumpy)->Arg(256)->Arg(8192)->Iterations(5)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The fixed cost of a run: a whole batch run of the link at N = 32 (fixed_us, arithmetic included),
// next to the run of its modules alone (modules_us) and what the start, canal read and screens add;
// lone_run_us is the whole run as the only run of its list (it takes the lock of the temporary
// files and lets it go, and reads the settings file).
void BM_FixedCostOfARun(benchmark::State& state) {
  WorkingDir dir(32);
  double whole = kInfinity, modules = kInfinity, lone = kInfinity;
  for (auto _ : state) {
    whole = std::min(whole, BestBatchRun("QAM16", 200));
    modules = std::min(modules, BestCanalComputation("QAM16", 200));
    lone = std::min(lone, BestLoneBatchRun("QAM16", 200));
  }
  if (whole == kInfinity || modules == kInfinity || lone == kInfinity)
    state.SkipWithError("a run of QAM16 did not end with status 0");
  state.counters["fixed_us"] = whole;
  state.counters["modules_us"] = modules;
  state.counters["around_modules_us"] = whole - modules;
  state.counters["lone_run_us"] = lone;
}
BENCHMARK(BM_FixedCostOfARun)->Iterations(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The modules of the link alone at N = 32, one run per iteration: the narrow part of the fixed cost,
// for profiling it (perf, callgrind) without the start, canal read and screens around it.
void BM_ModulesOfARun(benchmark::State& state) {
  WorkingDir dir(32);
  double best = kInfinity;
  for (auto _ : state) best = std::min(best, BestCanalComputation("QAM16", 200));
  if (best == kInfinity) state.SkipWithError("a run of QAM16 did not end with status 0");
  state.counters["modules_us"] = best;
}
BENCHMARK(BM_ModulesOfARun)->Iterations(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A graphics run (the eye diagram of QPSKEYE) with its plot files written, and with --no-png.
void BM_PlotFilesAgainstNoPng(benchmark::State& state) {
  WorkingDir dir(256);
  fs::create_directory("plots");
  double files = kInfinity, none = kInfinity;
  for (auto _ : state) {
    files = std::min(files, BestBatchRun("QPSKEYE", 20, "plots"));
    none = std::min(none, BestBatchRun("QPSKEYE", 20, ""));
  }
  if (files == kInfinity || none == kInfinity) state.SkipWithError("a run of QPSKEYE did not end with status 0");
  state.counters["plot_files_us"] = files;
  state.counters["no_png_us"] = none;
  state.counters["ratio"] = files / none;
}
BENCHMARK(BM_PlotFilesAgainstNoPng)->Iterations(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Peak resident memory of the program making one run of the link at N = 8192.
void BM_PeakMemoryAt8192(benchmark::State& state) {
  WorkingDir dir(8192);
  double peakMb = kInfinity;
  for (auto _ : state) {
    const char* argv[] = {TELVANOR_BINARY, "--run", "QAM16", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started =
        posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int raw = 0;
    rusage usage{};
    if (!started || wait4(pid, &raw, 0, &usage) != pid || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
      state.SkipWithError("the run did not end with status 0");
      return;
    }
    peakMb = std::min(peakMb, usage.ru_maxrss / 1024.0);
  }
  state.counters["peak_rss_mb"] = peakMb;
}
BENCHMARK(BM_PeakMemoryAt8192)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
