#include "driver/batch.h"

#include <optional>

#include "base/basic_text.h"
#include "base/errors.h"
#include "base/take_item.h"
#include "driver/batch_message.h"
#include "driver/batch_start.h"
#include "driver/report_run.h"
#include "driver/results_log.h"
#include "driver/run.h"
#include "driver/session.h"
#include "driver/sweep_plan.h"
#include "driver/sweep_table.h"
#include "dsp/random.h"
#include "platform/frontend.h"
#include "platform/private_dir.h"
#include "platform/whole_file.h"
#include "state/state.h"

namespace {

constexpr int kCleanRun = 0;
constexpr int kRunFailed = 1;

// The values asked set in the canal in memory; false with a message in `error`.
bool ApplyChanges(const std::vector<std::string>& assignments, std::vector<std::string>& values, std::string& error) {
  for (const std::string& assignment : assignments) {
    CanalChange c;
    if (!ParseCanalChange(assignment, c, error) || !ValueFitsParameter(c.position, c.param, c.value, error)) return false;
    S.CanalParam(c.position, c.param) = c.value;
    values.push_back(c.value);
  }
  return true;
}

bool ReadColumns(const std::vector<std::string>& columnTexts, std::vector<ResultColumn>& columns, std::string& error) {
  for (const std::string& columnText : columnTexts) {
    ResultColumn c;
    if (!ParseResultColumn(columnText, c, error) || !ResultInCanal(c, error)) return false;
    columns.push_back(c);
  }
  return true;
}

// Writes `text` to the file `path` whole; false after a message on stderr. A name the user gave is
// matched as DOS names are; a sweep's row path is taken as it is: the sweep made it, and matching
// it would list the row folder, which grows by one file a run.
bool WriteOutput(const std::string& path, const std::string& text, bool hostPath = false) {
  const platform::FileWrite w = hostPath ? platform::WriteWholeHostFile(path, text) : platform::WriteWholeFile(path, text);
  if (w) return true;
  BatchErrorLine(path + " cannot be written: " + w.Problem());
  return false;
}

// The computation under the run's error handler: 0, or the status the error ended it with.
int Compute() {
  try {
    StartComputation();
    return kCleanRun;
  } catch (const ProgramExit& e) {
    return e.status;
  }
}

int Run(const BatchRequest& r) {
  if (!StartWithoutScreens()) return kBatchRefused;
  RandomizeFixed();
  const bool sweepRun = r.runNumber > 0;
  platform::PrivateWorkingDir ownDir;
  platform::PrivateWorkingDir& privateDir = r.workspace ? *r.workspace : ownDir;
  std::string error;
  struct Leaving {
    platform::PrivateWorkingDir& dir;
    ~Leaving() { dir.Leave(); }
  } leaving{privateDir};
  if (sweepRun) {
    if (!privateDir.Enter(S.TempPath, error)) return RefuseBatch(error);
    S.TempPath.clear();  // the private directory holds the temporary files of this run
  }
  bool damaged = false;
  if (!ReadNamedCanal(r.canal, damaged)) return kBatchRefused;
  std::vector<std::string> values;
  std::vector<ResultColumn> columns;
  if (!ApplyChanges(r.changes, values, error) || !ReadColumns(r.columns, columns, error)) return RefuseBatch(error);
  if (sweepRun && CanalEndsWithLoop()) return RefuseBatch("a canal that ends with module Loop cannot be swept");
  S.CanalToRestore = r.canal;
  S.CanalLoaded = r.canal;
  S.Pause = "NO";
  if (!AllocateFrame()) return RefuseBatch("Lack of memory : decrease N or take 'Files' option");

  const bool logged = sweepRun || !r.resultsFile.empty() || r.keepResults;
  if (logged) OpenResultsLog();
  std::optional<RunReportWriter> report;
  if (!r.reportDir.empty() && r.record) report.emplace(r.canal);
  int status = Compute();
  if (status == kCleanRun && S.RunStopPosition > 0) {
    const int pos = S.RunStopPosition;
    const std::string module = pos <= S.CanalCount ? ShownTitle(S.LibName(S.CanalModule(pos))) : "";
    const std::string message = S.RunStopMessage.empty() ? "the module ended the run" : S.RunStopMessage;
    platform::Front().Report(BatchMessageLine("position " + Trim(Str(pos)) + " (" + module + "): " + message));
  }
  if (status == kCleanRun && (S.RunStopPosition > 0 || damaged)) status = kExitRunStopped;
  CloseResultsLog();
  if (report && !report->Write(r.reportDir, *r.record, status, error)) {
    BatchErrorLine(error);
    if (status == kCleanRun) status = kRunFailed;
  }
  if (!r.resultsFile.empty() && !WriteOutput(r.resultsFile, ResultsCsvText()) && status == kCleanRun)
    status = kRunFailed;
  if (sweepRun && !WriteOutput(r.rowFile, SweepRow(r.runNumber, values, LoggedColumns(columns)), true) && status == kCleanRun)
    status = kRunFailed;
  return status;
}

}  // namespace

int RunBatch(const BatchRequest& request) {
  try {
    // Compute has its own handler, so the one here turns a ProgramExit raised in the other steps
    // of Run into a status.
    return Run(request);
  } catch (const ProgramExit& e) {
    return e.status;
  }
}
