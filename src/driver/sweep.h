// The parallel sweep: one run of a canal for each value of one parameter, or each pair of values
// of two, made by worker processes side by side (each in its own private directory) and gathered
// into one CSV table, a row per run in the order of the values.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "driver/batch.h"
#include "figures/figure.h"
#include "driver/sweep_slurm.h"

struct SweepRequest {
  std::string canal;                 // STOCK\<canal>.CAN
  std::vector<std::string> axes;     // "P,K=FROM:TO:STEP" or "P,K=V1,V2,...": one or two
  std::vector<std::string> columns;  // "P,R": the results tabulated
  std::string tableFile;             // host path of the table
  std::string figureFile;            // host path of the table's figure (.svg, .png, .pdf); "" for none
  figures::Size figureSize;
  int workers = 1;
  // Where the runs write their rows (host directory); "" for a temporary one, removed afterwards.
  std::string rowDir;
  enum class Mode {
    kRun,        // make the runs, then gather the table
    kPrintJobs,  // print the runs as shell command lines (one per line), to be run elsewhere
    kGather,     // gather the table from the rows the printed runs left in rowDir
  } mode = Mode::kRun;
  std::string program;     // the binary each run starts
  // Makes share k of w of the runs (as SweepShare gives them) in this process and returns the
  // worker's status; set by the program, the workers are copies of the sweep's own process
  // (forked: no program started again). Without it each worker is `program` with --share.
  std::function<int(const struct SweepRequest&, int k, int w)> share;
  std::string workingDir;  // the working directory, for the printed command lines
  // With kPrintJobs: the host path of the Slurm job-array script of the printed runs ("" for none),
  // split into several beyond the cluster's MaxArraySize.
  std::string slurmFile;
  int maxArraySize = kSlurmMaxArraySize;
};

// Checks the request against the canal (read from the working directory), then does what its mode
// says. Returns 0 when every run ended cleanly and the table was written, 1 when a run failed (its
// row keeps the values and empty results) or the table could not be written, 2 when the request
// or the canal is refused (a one-line error on stderr).
int RunSweep(const SweepRequest& request);
// Share k of w (1 <= k <= w) of the sweep `request`: its runs k, k + w, k + 2w, ... as batch runs
// that write their rows to the row folder, read from the canal and the plan in the working
// directory. 0, or kBatchRefused after the message when the request does not fit the canal.
int SweepShare(const SweepRequest& request, int k, int w, std::vector<BatchRequest>& runs);
