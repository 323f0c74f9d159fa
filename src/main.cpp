// Entry point: command-line options, the front end (terminal, headless or batch), then the program.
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
#include <thread>
#include <vector>

#include "base/basic_text.h"
#include "base/errors.h"
#include "driver/batch.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "driver/sweep.h"
#include "frontends/batch/batch_frontend.h"
#include "frontends/end_signals.h"
#include "frontends/headless/headless_frontend.h"
#include "frontends/options.h"
#include "frontends/terminal/terminal_frontend.h"
#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/worker_pool.h"

namespace {

using frontends::kExitError;
using frontends::kExitUsage;

// Runs `body` and turns every way out of it into an exit status; `error` gets the message of an
// error that ended the program outside a computation.
int Guarded(const std::function<int()>& body, std::string& error) {
  try {
    return body();
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const platform::ScriptExhausted&) {
    return frontends::kScriptExhaustedStatus;
  } catch (const platform::Terminated& t) {
    KeepEditedCanal();  // ended by a signal: the work in memory is kept all the same
    return 128 + t.signal;
  } catch (const BasicError& e) {
    error = "error " + std::to_string(e.number) + " (" + e.what() + ")";
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unexpected failure";
  }
  return kExitError;
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "telvanor: %s\n", message.c_str());
  return status;
}

// A host path given on the command line, made absolute (a run of a sweep leaves the directory).
std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

BatchRequest BatchRequestOf(const frontends::Options& o) {
  BatchRequest r;
  r.canal = o.batch ? o.runName : o.sweepJob;
  r.changes = o.sets;
  if (!o.resultsFile.empty()) r.resultsFile = Absolute(o.resultsFile);
  if (!o.sweepJob.empty()) {
    r.runNumber = o.runNumber;
    r.columns = o.resultColumns;
    r.rowFile = Absolute(o.outFile);
  }
  return r;
}

int RunBatchFrontend(const frontends::Options& o) {
  frontends::EndSignals signals;
  frontends::BatchFrontend front(std::cout, o.pngDir);
  platform::SetFrontend(&front);
  std::string error;
  int status = Guarded([&] { return RunBatch(BatchRequestOf(o)); }, error);
  std::cout.flush();
  platform::SetFrontend(nullptr);
  if (!error.empty()) return Fail(status, error);
  if (!std::cout) return Fail(kExitError, "the screens could not be written to standard output");
  return status == 0 && front.PlotLost() ? kExitError : status;  // a plot asked for and not written
}

// A sweep, or one run of it: no screen is written anywhere.
int RunSweepFrontend(const frontends::Options& o) {
  std::ostream nowhere(nullptr);
  frontends::BatchFrontend front(nowhere, "plots");
  platform::SetFrontend(&front);
  std::string error;
  int status = Guarded(
      [&] {
        if (!o.sweepJob.empty()) return RunBatch(BatchRequestOf(o));
        SweepRequest r;
        r.canal = o.sweepName;
        r.axes = o.vary;
        r.columns = o.resultColumns;
        if (!o.outFile.empty()) r.tableFile = Absolute(o.outFile);
        const unsigned processors = std::thread::hardware_concurrency();
        r.workers = o.jobs > 0 ? o.jobs : processors > 0 ? static_cast<int>(processors) : 1;
        if (!o.rowDir.empty()) r.rowDir = Absolute(o.rowDir);
        r.mode = o.printJobs ? SweepRequest::Mode::kPrintJobs
                 : o.gather  ? SweepRequest::Mode::kGather
                             : SweepRequest::Mode::kRun;
        r.program = platform::RunningProgram();
        r.workingDir = std::filesystem::current_path().string();
        return RunSweep(r);
      },
      error);
  std::cout.flush();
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
  int status = Guarded([&] { return ProgramMain(o.commandLine); }, error);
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
  int status = Guarded([&] { return ProgramMain(o.commandLine); }, error);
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
  int status = Guarded([&] { return ProgramMain(o.commandLine); }, error);
  platform::SetFrontend(nullptr);
  front.Stop();
  return error.empty() ? status : Fail(status, error);
}

}  // namespace

int main(int argc, char** argv) {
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
    std::printf("telvanor %s\n", TELVANOR_VERSION);
    return 0;
  }
  if (o.batch) return RunBatchFrontend(o);
  if (o.sweep || !o.sweepJob.empty()) return RunSweepFrontend(o);
  if (o.headless) return RunHeadless(o);
  return RunTerminal(o);
}
