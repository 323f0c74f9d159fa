/*
 * Runs a batch request inside the calling process: state is reset first, then a front end local to
 * the call is installed, and it is uninstalled before it goes out of scope.
 */
#include "driver/batch_in_process.h"

#include "driver/fresh_start.h"
#include "driver/guarded.h"
#include "frontends/batch/batch_frontend.h"
#include "platform/frontend.h"

InProcessRun RunBatchInProcess(const BatchRequest& request, std::ostream& out, const std::string& pngDir,
                               frontends::PlotStyle style) {
  ResetToFreshStart();
  frontends::BatchFrontend front(out, pngDir, style);
  platform::SetFrontend(&front);
  InProcessRun run;
  run.status = Guarded([&] { return RunBatch(request); }, run.error);
  out.flush();
  platform::SetFrontend(nullptr);
  run.plotLost = front.PlotLost();
  return run;
}
