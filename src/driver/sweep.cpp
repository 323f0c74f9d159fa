#include "driver/sweep.h"

#include <cstdio>

#include "base/basic_text.h"
#include "base/errors.h"
#include "driver/batch_start.h"
#include "driver/run.h"
#include "driver/sweep_figure.h"
#include "driver/sweep_plan.h"
#include "driver/sweep_slurm.h"
#include "driver/sweep_table.h"
#include "platform/host_files.h"
#include "platform/private_dir.h"
#include "platform/frontend.h"
#include "platform/progress_line.h"
#include "platform/whole_file.h"
#include "platform/worker_pool.h"
#include "state/state.h"

namespace {

constexpr int kAllClean = 0;
constexpr int kSomeFailed = 1;

struct Plan {
  std::vector<SweepAxis> axes;
  std::vector<ResultColumn> columns;
  std::vector<std::vector<std::string>> runs;
};

bool ReadPlan(const SweepRequest& r, Plan& plan, std::string& error) {
  if (r.axes.empty() || r.axes.size() > 2) {
    error = "a sweep needs one or two swept parameters";
    return false;
  }
  if (r.columns.empty()) {
    error = "a sweep needs at least one result to tabulate";
    return false;
  }
  size_t count = 1;
  for (const std::string& assignment : r.axes) {
    SweepAxis a;
    if (!ParseSweepAxis(assignment, a, error) || !AxisInCanal(a, error)) return false;
    count *= a.values.size();
    if (count > kMaxSweepRuns) {
      error = "the sweep would make more than" + Str(kMaxSweepRuns) + " runs";
      return false;
    }
    plan.axes.push_back(a);
  }
  for (const std::string& columnText : r.columns) {
    ResultColumn c;
    if (!ParseResultColumn(columnText, c, error) || !ResultInCanal(c, error)) return false;
    plan.columns.push_back(c);
  }
  plan.runs = SweepRuns(plan.axes);
  return true;
}

// "RUN000001.CSV" in `dir`.
std::string RowFile(const std::string& dir, int run) {
  std::string digits = LTrim(Str(run));
  return dir + "/RUN" + std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits + ".CSV";
}

// `word` quoted for a POSIX shell.
std::string ShellWord(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The rows the runs left, in run order, under the header; a missing row keeps its values and
// empty results. shareStatuses: the exit status of each worker (none for runs made elsewhere);
// a worker names its runs that fail, a run without a row is named here with its worker's status.
// Returns the status of the sweep.
int Gather(const SweepRequest& r, const Plan& plan, const std::vector<int>& shareStatuses, int* missing = nullptr) {
  std::string table = SweepHeader(plan.axes, plan.columns);
  int status = kAllClean;
  for (int s : shareStatuses)
    if (s != 0) status = kSomeFailed;
  for (size_t i = 0; i < plan.runs.size(); ++i) {
    const int run = static_cast<int>(i) + 1;
    std::string row;
    const bool read = platform::ReadWholeFile(RowFile(r.rowDir, run), row) && !row.empty();
    if (!read) {
      const int shareStatus = shareStatuses.empty() ? 0 : shareStatuses[i % shareStatuses.size()];
      std::fprintf(stderr, "telvanor: run%s ended with status %d: no results\n", Str(run).c_str(), shareStatus);
      status = kSomeFailed;
      if (missing) ++*missing;
    }
    if (!read) row = SweepRow(run, plan.runs[i], std::vector<std::string>(plan.columns.size()));
    table += row;
  }
  if (!platform::WriteWholeFile(r.tableFile, table)) {
    std::fprintf(stderr, "telvanor: %s cannot be written\n", r.tableFile.c_str());
    return kSomeFailed;
  }
  if (!r.figureFile.empty() &&
      !WriteSweepFigure({r.canal, r.tableFile, static_cast<int>(r.axes.size()), r.figureFile, r.figureSize}))
    return kSomeFailed;
  return status;
}

// Run `run` (1 on) of the plan as a batch run: the values of the run set, the results asked, its row.
BatchRequest RunRequest(const SweepRequest& r, const Plan& plan, int run) {
  BatchRequest b;
  b.canal = r.canal;
  b.runNumber = run;
  const std::vector<std::string>& values = plan.runs[static_cast<size_t>(run - 1)];
  for (size_t k = 0; k < values.size(); ++k)
    b.changes.push_back(LTrim(Str(plan.axes[k].position)) + "," + LTrim(Str(plan.axes[k].param)) + "=" + values[k]);
  b.columns = r.columns;
  b.rowFile = RowFile(r.rowDir, run);
  return b;
}

// `option` and each of `values` after it, appended to `command`.
void AppendEach(std::vector<std::string>& command, const char* option, const std::vector<std::string>& values) {
  for (const std::string& v : values) command.insert(command.end(), {option, v});
}

// The command line of run `run` made alone (--sweep-job): the program, the run's request.
std::vector<std::string> JobCommand(const SweepRequest& r, const Plan& plan, int run) {
  const BatchRequest b = RunRequest(r, plan, run);
  std::vector<std::string> command = {r.program, "--sweep-job", r.canal, "--run-number", LTrim(Str(run))};
  AppendEach(command, "--set", b.changes);
  AppendEach(command, "--result", b.columns);
  command.insert(command.end(), {"--out", b.rowFile});
  return command;
}

// The command line of the worker making share k of w of the runs in one process.
std::vector<std::string> ShareCommand(const SweepRequest& r, int k, int w) {
  std::vector<std::string> command = {r.program, "--sweep", r.canal};
  AppendEach(command, "--vary", r.axes);
  AppendEach(command, "--result", r.columns);
  command.insert(command.end(), {"--row-dir", r.rowDir, "--share", LTrim(Str(k)) + "/" + LTrim(Str(w))});
  return command;
}

// The rows the runs have left in `dir` so far: `found` (one flag a run) brought up to date, their count.
int RowsLeft(const std::string& dir, std::vector<bool>& found) {
  int n = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    if (!found[i]) found[i] = platform::FileExists(RowFile(dir, static_cast<int>(i) + 1));
    n += found[i] ? 1 : 0;
  }
  return n;
}

// Folders that go with the sweep on every way out of it.
struct RemovedAtEnd {
  std::vector<std::string> dirs;
  ~RemovedAtEnd() {
    for (const std::string& d : dirs) platform::RemoveTree(d);
  }
};

// The worker processes make the shares of the runs; their private directories are made in
// `scratch` (their temporary directory), so that what a worker ended by a signal leaves goes
// with the sweep. The status of each worker; none after the message when the sweep is asked to end.
void RunShares(const SweepRequest& r, int runs, const std::string& scratch, std::vector<int>& statuses,
               platform::ProgressLine& progress) {
  const int shares = r.workers < runs ? r.workers : runs;
  std::vector<bool> found(static_cast<size_t>(runs));
  const auto tick = [&] {
    if (progress.Shown()) progress.Update(RowsLeft(r.rowDir, found), 0);
  };
  const std::vector<std::string> environment = {"TMPDIR=" + scratch};
  if (r.share) {
    const auto work = [&](int index) { return r.share(r, index + 1, shares); };
    statuses = platform::RunForked(shares, shares, work, environment, tick);
  } else {
    std::vector<std::vector<std::string>> commands;
    for (int k = 1; k <= shares; ++k) commands.push_back(ShareCommand(r, k, shares));
    statuses = platform::RunProcesses(commands, shares, environment, tick);
  }
  if (const int sig = platform::endRequest.load()) {
    std::fprintf(stderr, "telvanor: the sweep was ended by signal%s; its workers are ended\n", Str(sig).c_str());
    throw ProgramExit{128 + sig};
  }
}

// The job-array scripts of the printed runs `lines` written; false after the message when one
// cannot be written. A sweep split into several arrays names them all on stderr.
bool WriteSlurmScripts(const SweepRequest& r, const std::vector<std::string>& lines) {
  const std::vector<SlurmScript> scripts = SlurmScripts(r.slurmFile, lines, r.maxArraySize, r.rowDir, r.canal);
  std::string submits;
  for (const SlurmScript& script : scripts) {
    if (!platform::WriteWholeFile(script.path, script.text)) {
      std::fprintf(stderr, "telvanor: %s cannot be written\n", script.path.c_str());
      return false;
    }
    submits += (submits.empty() ? "" : "; ") + std::string("sbatch ") + ShellWord(script.path);
  }
  if (scripts.size() > 1)
    std::fprintf(stderr, "telvanor: %d runs in%s job arrays of at most%s: %s\n", static_cast<int>(lines.size()),
                 Str(static_cast<double>(scripts.size())).c_str(), Str(r.maxArraySize - 1).c_str(), submits.c_str());
  return true;
}

int Sweep(const SweepRequest& r) {
  bool damaged = false;
  if (!StartWithoutScreens() || !ReadNamedCanal(r.canal, damaged)) return kBatchRefused;
  if (CanalEndsWithLoop()) return RefuseBatch("a canal that ends with module Loop cannot be swept");
  Plan plan;
  std::string error;
  if (!ReadPlan(r, plan, error)) return RefuseBatch(error);

  SweepRequest request = r;
  RemovedAtEnd removed;
  std::string scratch;
  if (request.mode == SweepRequest::Mode::kRun) {
    scratch = platform::MakeTempDirectory();
    if (scratch.empty()) return RefuseBatch("no folder can be made in the temporary directory of the system");
    removed.dirs.push_back(scratch);
  }
  if (request.rowDir.empty()) {
    if (request.mode != SweepRequest::Mode::kRun)
      return RefuseBatch("printed runs and their gathering need a row folder");
    request.rowDir = scratch + "/ROWS";
  }
  const int runs = static_cast<int>(plan.runs.size());
  if (request.mode != SweepRequest::Mode::kGather && !platform::MakeDirectories(request.rowDir))
    return RefuseBatch("the row folder " + request.rowDir + " cannot be made");
  if (request.mode == SweepRequest::Mode::kPrintJobs) {
    std::vector<std::string> lines;
    for (int run = 1; run <= runs; ++run) {
      const std::vector<std::string> command = JobCommand(request, plan, run);
      std::string line = "cd " + ShellWord(request.workingDir) + " &&";
      for (const std::string& word : command) line += " " + ShellWord(word);
      std::printf("%s\n", line.c_str());
      lines.push_back(line);
    }
    if (!request.slurmFile.empty() && !WriteSlurmScripts(request, lines)) return kSomeFailed;
    return kAllClean;
  }
  std::vector<int> statuses;
  if (request.mode == SweepRequest::Mode::kRun) {
    // A row left by an earlier sweep in the same folder must not stand for a run that fails now
    // (a row folder of the sweep's own is new).
    if (!r.rowDir.empty())
      for (int run = 1; run <= runs; ++run) platform::RemoveFile(RowFile(request.rowDir, run));
    const std::string work = scratch + "/WORK";
    if (!platform::MakeDirectories(work)) return RefuseBatch("the folder " + work + " cannot be made");
    platform::ProgressLine progress(2, "runs", runs);
    RunShares(request, runs, work, statuses, progress);
    int missing = 0;
    const int status = Gather(request, plan, statuses, &missing);
    progress.Update(runs, missing);
    progress.Finish();
    return status;
  }
  return Gather(request, plan, statuses);
}

}  // namespace

int SweepShare(const SweepRequest& request, int k, int w, std::vector<BatchRequest>& runs) {
  try {
    bool damaged = false;  // (each run reads the canal again and says what is damaged)
    if (!StartWithoutScreens() || !ReadNamedCanal(request.canal, damaged)) return kBatchRefused;
    Plan plan;
    std::string error;
    if (!ReadPlan(request, plan, error)) return RefuseBatch(error);
    for (int run = k; run <= static_cast<int>(plan.runs.size()); run += w)
      runs.push_back(RunRequest(request, plan, run));
    return kAllClean;
  } catch (const ProgramExit& e) {
    return e.status;
  }
}

int RunSweep(const SweepRequest& request) {
  try {
    return Sweep(request);
  } catch (const ProgramExit& e) {
    return e.status;
  }
}
