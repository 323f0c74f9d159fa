// Batch runs made in this process one after another, each as a process of its own would make it.
#pragma once
#include <ostream>
#include <string>

#include "driver/batch.h"
#include "driver/rs_val.h"
#include "driver/run_lock.h"
#include "frontends/batch/batch_frontend.h"

// What the runs of a list made one after another in this process (--run A,B,C) share while one
// lives: the lock of their temporary files, kept from the first computation to the end of the list
// (RunListLock), and the settings file, read by the first run (SettingsReadOnce).
struct RunList {
  RunListLock lock;
  SettingsReadOnce settings;
};

// What one run in this process gave.
struct InProcessRun {
  int status = 0;
  std::string error;      // the message of an error that ended it outside a computation, "" for none
  bool plotLost = false;  // a plot asked for could not be written
};

// Runs `request` from the state a new process has (ResetToFreshStart) with a batch front end of its
// own: the screens to `out` (none to a stream without a buffer), the plots to `pngDir` (none for
// "") in `style`. The state is left as the run left it (the frame, the canal, the results log).
InProcessRun RunBatchInProcess(const BatchRequest& request, std::ostream& out, const std::string& pngDir,
                               frontends::PlotStyle style = {});
