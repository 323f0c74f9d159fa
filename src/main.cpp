// Entry point: command-line options, the front end (terminal, window, headless or batch), then the
// program.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/build_info.h"
#include "base/errors.h"
#include "driver/batch.h"
#include "driver/batch_in_process.h"
#include "driver/fresh_start.h"
#include "driver/guarded.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "driver/sweep.h"
#include "driver/working_directory.h"
#include "frontends/batch/batch_frontend.h"
#include "frontends/end_signals.h"
#include "frontends/headless/headless_frontend.h"
#include "frontends/options.h"
#include "frontends/terminal/terminal_frontend.h"
#include "graphics/plot_presets.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/key_script.h"
#include "platform/private_dir.h"
#include "platform/processors.h"
#include "platform/progress_line.h"
#include "platform/whole_file.h"
#include "platform/worker_pool.h"
#ifdef TELVANOR_HAVE_WINDOW
#include "frontends/window/window_frontend.h"
#endif

namespace {

using frontends::kExitError;
using frontends::kExitUsage;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "telvanor: %s\n", message.c_str());
  return status;
}

// A host path given on the command line, made absolute (a run of a sweep leaves the directory);
// "-" (standard output) stays as it is.
std::string Absolute(const std::string& path) {
  if (path == platform::kStandardOutput) return path;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

// The batch run of `canal` the options ask (--run, or one run of a sweep: --sweep-job).
BatchRequest BatchRequestOf(const frontends::Options& o, const std::string& canal) {
  BatchRequest r;
  r.canal = canal;
  r.changes = o.sets;
  if (!o.resultsFile.empty()) r.resultsFile = Absolute(o.resultsFile);
  if (!o.reportDir.empty()) r.reportDir = Absolute(o.reportDir);
  if (!o.sweepJob.empty()) {
    r.runNumber = o.runNumber;
    r.columns = o.resultColumns;
    r.rowFile = Absolute(o.outFile);
  }
  return r;
}

// The batch runs one after another in this process, each from a fresh start and with a batch front
// end of its own (screens to `out`, plots to `pngDir`, none when it is empty), so that each gives
// what it gives in a process of its own. The exit status of each run; a run ended by a signal ends
// the list.
std::vector<int> RunInOneProcess(const std::vector<BatchRequest>& requests, std::ostream& out,
                                 const std::string& pngDir, frontends::PlotStyle style = {},
                                 platform::ProgressLine* progress = nullptr) {
  std::vector<int> statuses;
  int failed = 0;
  for (const BatchRequest& request : requests) {
    if (int sig = platform::endRequest.load()) {  // asked to end between two runs
      statuses.push_back(128 + sig);
      break;
    }
    const InProcessRun run = RunBatchInProcess(request, out, pngDir, style);
    int status = run.status;
    if (!run.error.empty())
      status = Fail(status, run.error);
    else if (out.rdbuf() && !out)  // (a stream without a buffer: the screens are not wanted)
      status = Fail(kExitError, "the screens could not be written to standard output");
    else if (status == 0 && run.plotLost)
      status = kExitError;  // a plot asked for and not written
    statuses.push_back(status);
    failed += status != 0 ? 1 : 0;
    if (progress) progress->Update(static_cast<int>(statuses.size()), failed);
    if (status > 128) break;
  }
  if (progress) progress->Finish();
  return statuses;
}

// The batch plot options as the plot engine applies them; false with a message when the template
// file is not there.
bool SetBatchPlotPresets(const frontends::BatchPlotOptions& plot, std::string& error) {
  if (!plot.templateName.empty() && !platform::FileExists("STOCK\\" + plot.templateName + ".GAB")) {
    error = "template STOCK/" + plot.templateName + ".GAB not found";
    return false;
  }
  PlotPresets p;
  p.marks = plot.pointSize == 3;
  p.smoothingGiven = plot.smoothingGiven;
  p.smoothing = plot.smoothing;
  for (int z = plot.zoom; z > 1; z /= 2) ++p.zoomSteps;
  p.templateName = plot.templateName;
  SetPlotPresets(p);
  return true;
}

// True when `text` holds only printable ASCII: what a list of canal names can hold.
bool PrintableText(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The names of the run list file `path` (one a line, blank lines left out); false with a message
// in `error` when it cannot be read or a line is not text (named by its number, its bytes never
// written to the terminal).
bool ReadRunList(const std::string& path, std::vector<std::string>& names, std::string& error) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, ec) || !in) {
    error = "cannot read the run list " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string name = Trim(line);
    if (!PrintableText(name)) {
      error = "the run list " + path + ", line " + std::to_string(number) +
              ", is not a canal name (it holds bytes that are not text)";
      return false;
    }
    if (!name.empty()) names.push_back(name);
  }
  if (in.bad()) error = "cannot read the run list " + path;
  return !in.bad();
}

// --run and --run-list: the canals one after another; the status of the first run that does not
// end with 0, else 0.
int RunBatchFrontend(const frontends::Options& o) {
  std::string presetError;
  if (!SetBatchPlotPresets(o.plot, presetError)) return Fail(kExitUsage, presetError);
  frontends::EndSignals signals;
  std::vector<std::string> names = o.runNames;
  if (!o.runList.empty()) {
    std::string listError;
    if (!ReadRunList(o.runList, names, listError)) return Fail(kExitUsage, listError);
    if (names.empty()) return Fail(kExitUsage, "the run list " + o.runList + " names no canal");
  }
  std::vector<BatchRequest> requests;
  for (const std::string& name : names) requests.push_back(BatchRequestOf(o, name));
  std::ostream nowhere(nullptr);  // --quiet: the screens are not written
  const frontends::PlotStyle style{o.plotFiles.report, o.plotFiles.size};
  // A list of canals shows its progress on a terminal (one canal shows its own screens only),
  // unless its screens go to the terminal too.
  std::unique_ptr<platform::ProgressLine> progress;
  if (requests.size() > 1 && (o.quiet || !isatty(STDOUT_FILENO)))
    progress = std::make_unique<platform::ProgressLine>(STDERR_FILENO, "runs", static_cast<int>(requests.size()));
  for (int status : RunInOneProcess(requests, o.quiet ? nowhere : std::cout, o.noPng ? std::string() : o.pngDir,
                                    style, progress.get()))
    if (status != 0) return status;
  return 0;
}

SweepRequest SweepRequestOf(const frontends::Options& o) {
  SweepRequest r;
  r.canal = o.sweepName;
  r.axes = o.vary;
  r.columns = o.resultColumns;
  if (!o.outFile.empty()) r.tableFile = Absolute(o.outFile);
  if (!o.plotFiles.sweepFigure.empty()) r.figureFile = Absolute(o.plotFiles.sweepFigure);
  r.figureSize = o.plotFiles.size;
  r.workers = o.jobs > 0 ? o.jobs : platform::UsableProcessors();
  if (!o.rowDir.empty()) r.rowDir = Absolute(o.rowDir);
  r.mode = o.printJobs ? SweepRequest::Mode::kPrintJobs
           : o.gather  ? SweepRequest::Mode::kGather
                       : SweepRequest::Mode::kRun;
  r.program = platform::RunningProgram();
  r.workingDir = std::filesystem::current_path().string();
  if (!o.slurmFile.empty()) r.slurmFile = Absolute(o.slurmFile);
  if (o.maxArraySize > 0) r.maxArraySize = o.maxArraySize;
  return r;
}

// Runs of a sweep made one after the other in one private directory, removed afterwards; no
// screen is written anywhere, no plot kept. A worker names its runs that fail and ends with 1
// then; a run made alone gives its own status.
int MakeSweepRuns(std::vector<BatchRequest>& runs, bool worker) {
  std::ostream nowhere(nullptr);
  platform::PrivateWorkingDir workspace;  // (before the runs that point to it)
  for (BatchRequest& run : runs) run.workspace = &workspace;
  const std::vector<int> statuses = RunInOneProcess(runs, nowhere, std::string());
  int status = 0;
  for (size_t i = 0; i < statuses.size(); ++i) {
    if (statuses[i] == 0) continue;
    if (worker) std::fprintf(stderr, "telvanor: run%s ended with status %d\n", Str(runs[i].runNumber).c_str(), statuses[i]);
    if (status == 0) status = worker ? 1 : statuses[i];
  }
  return status;
}

// A worker of the sweep `r`: its share k of w of the runs, read from the canal, then made. It
// ends when the sweep's process does.
int MakeSweepShare(const SweepRequest& r, int k, int w) {
  platform::EndWithParent();
  std::ostream nowhere(nullptr);
  frontends::BatchFrontend front(nowhere, std::string());
  platform::SetFrontend(&front);
  std::vector<BatchRequest> runs;
  std::string error;
  const int status = Guarded([&] { return SweepShare(r, k, w, runs); }, error);
  platform::SetFrontend(nullptr);
  if (!error.empty()) return Fail(status, error);
  return status != 0 ? status : MakeSweepRuns(runs, true);
}

// A sweep, a worker's share of its runs, or one run of it. The sweep's workers are copies of its
// process. A signal ends the sweep in order: its workers are ended, the private directories removed.
int RunSweepFrontend(const frontends::Options& o) {
  frontends::EndSignals signals;
  if (!o.sweepJob.empty()) {
    std::vector<BatchRequest> runs = {BatchRequestOf(o, o.sweepJob)};
    return MakeSweepRuns(runs, false);
  }
  SweepRequest r = SweepRequestOf(o);
  if (o.shareCount > 0) return MakeSweepShare(r, o.shareIndex, o.shareCount);
  r.share = MakeSweepShare;
  std::ostream nowhere(nullptr);
  frontends::BatchFrontend front(nowhere, std::string());
  platform::SetFrontend(&front);
  std::string error;
  const int status = Guarded([&] { return RunSweep(r); }, error);
  platform::SetFrontend(nullptr);
  return error.empty() ? status : Fail(status, error);
}

int RunHeadless(const frontends::Options& o) {
  std::string script = o.keys;
  if (!o.scriptFile.empty()) {
    std::error_code ec;
    std::ifstream in(o.scriptFile, std::ios::binary);
    if (!std::filesystem::is_regular_file(o.scriptFile, ec) || !in)
      return Fail(kExitUsage, "cannot read key script " + o.scriptFile);
    std::ostringstream text;
    text << in.rdbuf();
    script = text.str();
  }
  std::unique_ptr<frontends::HeadlessFrontend> front;
  try {
    front = std::make_unique<frontends::HeadlessFrontend>(script, o.screenLog, o.attrLog);
  } catch (const platform::KeyScriptError& e) {
    return Fail(kExitUsage, e.what());
  }
  if (!o.screenLog.empty() && !front->LogOpen()) return Fail(kExitUsage, "cannot write screen log " + o.screenLog);
  frontends::EndSignals signals;
  platform::SetFrontend(front.get());
  std::string error;
  int status = Guarded([&] { return ProgramMain(o.commandLine, o.openCanal); }, error);
  front->LogExit(status);
  platform::SetFrontend(nullptr);
  if (!error.empty()) return Fail(status, error);
  if (front->LogLost()) return Fail(kExitError, "the screen log " + o.screenLog + " could not be written whole");
  return status;
}

// The library listing (a first colour 0) shows one message and ends: it needs no terminal, so from a
// script it runs with every wait answered at once and its screen written to standard output.
bool ListingMode(const std::string& commandLine) {
  std::istringstream in(commandLine);
  std::string first;
  in >> first;
  return !first.empty() && Val(first) == 0;
}

int RunListing(const frontends::Options& o) {
  frontends::EndSignals signals;
  frontends::BatchFrontend front(std::cout, o.pngDir);
  platform::SetFrontend(&front);
  std::string error;
  int status = Guarded([&] { return ProgramMain(o.commandLine, o.openCanal); }, error);
  std::cout.flush();
  platform::SetFrontend(nullptr);
  return error.empty() ? status : Fail(status, error);
}

int RunTerminal(const frontends::Options& o) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (ListingMode(o.commandLine)) return RunListing(o);
    return Fail(kExitUsage, "standard input and output must be a terminal (or use --script, --keys or --run)");
  }
  frontends::TerminalFrontend front(o.sixel);
  std::string error;
  if (!front.Start(error)) return Fail(kExitError, error);
  platform::SetFrontend(&front);
  int status = Guarded([&] { return ProgramMain(o.commandLine, o.openCanal); }, error);
  platform::SetFrontend(nullptr);
  front.Stop();
  return error.empty() ? status : Fail(status, error);
}

// The desktop window: closing it is an orderly end that keeps an edited canal, with status 0.
int RunWindow(const frontends::Options& o, char** argv) {
#if defined(TELVANOR_WINDOW_PROGRAM)
  // Made by the window program beside this one, given the same command line.
  const std::string self = platform::RunningProgram();
  const std::string program = self.substr(0, self.rfind('/') + 1) + TELVANOR_WINDOW_PROGRAM;
  execv(program.c_str(), argv);
  return Fail(kExitError, "--window: the window program " + program + " cannot be started");
#elif defined(TELVANOR_HAVE_WINDOW)
  frontends::EndSignals signals;
  frontends::WindowFrontend front(o.windowScaleWhole ? frontends::ScaleMode::kWhole : frontends::ScaleMode::kSmooth);
  std::string error;
  if (!front.Start(error)) return Fail(kExitError, error);
  platform::SetFrontend(&front);
  int status = Guarded(
      [&] {
        try {
          return ProgramMain(o.commandLine, o.openCanal);
        } catch (const platform::WindowClosed&) {
          KeepEditedCanal();
          return 0;
        }
      },
      error);
  platform::SetFrontend(nullptr);
  front.Stop();
  return error.empty() ? status : Fail(status, error);
#else
  return Fail(kExitUsage,
              "--window: this telvanor was built without the window front end (SDL2, from the "
              "libsdl2-dev package, was not found when it was built)");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();  // a file past the size limit is a failed write with a message
  std::vector<std::string> args(argv + 1, argv + argc);
  frontends::Options o;
  std::string error;
  if (!frontends::ParseOptions(args, o, error)) {
    std::fprintf(stderr, "telvanor: %s\n%s", error.c_str(), frontends::UsageText().c_str());
    return kExitUsage;
  }
  if (o.help) {
    std::fputs(frontends::UsageText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("telvanor %s (commit %s)\n", TELVANOR_VERSION, kBuildCommit);
    return 0;
  }
  if (o.init) {
    std::string report;
    const bool prepared = PrepareWorkingDirectory(o.initDir, report, error);
    std::fputs(report.c_str(), stdout);
    return prepared ? 0 : Fail(kExitError, "--init: " + error);
  }
  if (!o.openCanal.empty()) {
    const std::string canal = "STOCK\\" + o.openCanal + ".CAN";
    if (!platform::IsPlainName(o.openCanal))
      return Fail(kExitUsage, "--open " + o.openCanal + ": a canal name is 1 to 8 letters or digits, without path or extension");
    if (!platform::FileExists(canal))
      return Fail(kExitUsage, "--open " + o.openCanal + ": there is no canal " + platform::HostPath(canal));
  }
  if (o.batch) return RunBatchFrontend(o);
  if (o.sweep || !o.sweepJob.empty()) return RunSweepFrontend(o);
  if (o.headless) return RunHeadless(o);
  if (o.window) return RunWindow(o, argv);
  return RunTerminal(o);
}
