#include "driver/sweep.h"

#include <cstdio>

#include "base/basic_text.h"
#include "base/errors.h"
#include "driver/batch_start.h"
#include "driver/run.h"
#include "driver/sweep_plan.h"
#include "driver/sweep_table.h"
#include "platform/host_files.h"
#include "platform/private_dir.h"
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
  for (const std::string& spec : r.axes) {
    SweepAxis a;
    if (!ParseSweepAxis(spec, a, error) || !ParameterInCanal(a.position, a.param, error)) return false;
    count *= a.values.size();
    if (count > kMaxSweepRuns) {
      error = "the sweep would make more than" + Str(kMaxSweepRuns) + " runs";
      return false;
    }
    plan.axes.push_back(a);
  }
  for (const std::string& spec : r.columns) {
    ResultColumn c;
    if (!ParseResultColumn(spec, c, error) || !ResultInCanal(c, error)) return false;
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
// empty results. Returns the status of the sweep.
int Gather(const SweepRequest& r, const Plan& plan, const std::vector<int>& statuses) {
  std::string table = SweepHeader(plan.axes, plan.columns);
  int status = kAllClean;
  for (size_t i = 0; i < plan.runs.size(); ++i) {
    const int run = static_cast<int>(i) + 1;
    std::string row;
    const bool read = platform::ReadWholeFile(RowFile(r.rowDir, run), row) && !row.empty();
    const int runStatus = i < statuses.size() ? statuses[i] : 0;
    if (!read || runStatus != 0) {
      std::fprintf(stderr, "telvanor: run%s ended with status %d%s\n", Str(run).c_str(), runStatus,
                   read ? "" : ": no results");
      status = kSomeFailed;
    }
    if (!read) row = SweepRow(run, plan.runs[i], std::vector<std::string>(plan.columns.size()));
    table += row;
  }
  if (!platform::WriteFileAtomic(r.tableFile, table)) {
    std::fprintf(stderr, "telvanor: %s cannot be written\n", r.tableFile.c_str());
    return kSomeFailed;
  }
  return status;
}

// The command line of run `run`: the program, the values of the run set, the results asked.
std::vector<std::string> JobCommand(const SweepRequest& r, const Plan& plan, int run, const std::string& rowFile) {
  std::vector<std::string> command = {r.program, "--sweep-job", r.canal, "--run-number", LTrim(Str(run))};
  const std::vector<std::string>& values = plan.runs[static_cast<size_t>(run - 1)];
  for (size_t k = 0; k < values.size(); ++k) {
    command.push_back("--set");
    command.push_back(LTrim(Str(plan.axes[k].position)) + "," + LTrim(Str(plan.axes[k].param)) + "=" + values[k]);
  }
  for (const std::string& column : r.columns) {
    command.push_back("--result");
    command.push_back(column);
  }
  command.push_back("--out");
  command.push_back(rowFile);
  return command;
}

int Sweep(const SweepRequest& r) {
  bool damaged = false;
  if (!StartWithoutScreens() || !ReadNamedCanal(r.canal, damaged)) return kBatchRefused;
  if (CanalEndsWithLoop()) return RefuseBatch("a canal that ends with module Loop cannot be swept");
  Plan plan;
  std::string error;
  if (!ReadPlan(r, plan, error)) return RefuseBatch(error);

  SweepRequest request = r;
  std::string ownDir;
  if (request.rowDir.empty()) {
    if (request.mode != SweepRequest::Mode::kRun)
      return RefuseBatch("printed runs and their gathering need a row folder");
    ownDir = request.rowDir = platform::MakeTempDirectory();
    if (ownDir.empty())
      return RefuseBatch("no folder for the rows can be made in the temporary directory of the system");
  }
  std::vector<std::vector<std::string>> commands;
  for (int run = 1; run <= static_cast<int>(plan.runs.size()); ++run)
    commands.push_back(JobCommand(request, plan, run, RowFile(request.rowDir, run)));

  if (request.mode != SweepRequest::Mode::kGather && !platform::MakeDirectories(request.rowDir))
    return RefuseBatch("the row folder " + request.rowDir + " cannot be made");
  if (request.mode == SweepRequest::Mode::kPrintJobs) {
    for (const std::vector<std::string>& command : commands) {
      std::string line = "cd " + ShellWord(request.workingDir) + " &&";
      for (const std::string& word : command) line += " " + ShellWord(word);
      std::printf("%s\n", line.c_str());
    }
    return kAllClean;
  }
  std::vector<int> statuses;
  if (request.mode == SweepRequest::Mode::kRun) {
    // A row left by an earlier sweep in the same folder must not stand for a run that fails now.
    for (int run = 1; run <= static_cast<int>(plan.runs.size()); ++run)
      platform::RemoveFile(RowFile(request.rowDir, run));
    statuses = platform::RunProcesses(commands, request.workers);
  }
  const int status = Gather(request, plan, statuses);
  platform::RemoveTree(ownDir);
  return status;
}

}  // namespace

int RunSweep(const SweepRequest& request) {
  try {
    return Sweep(request);
  } catch (const ProgramExit& e) {
    return e.status;
  }
}
