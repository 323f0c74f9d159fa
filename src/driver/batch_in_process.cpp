#include "driver/batch_in_process.h"

#include "driver/fresh_start.h"
#include "driver/guarded.h"
#include "platform/frontend.h"

InProcessRun RunBatchInProcess(const BatchRequest& request, std::ostream& out, const std::string& pngDir,
                               frontends::PlotStyle style) {
  ResetToFreshStart();
  // A run with a report writes its plots beside it and keeps what it shows for it.
  frontends::BatchRecord record;
  BatchRequest r = request;
  if (!r.reportDir.empty()) r.record = &record;
  frontends::BatchFrontend front(out, r.reportDir.empty() ? pngDir : r.reportDir, style, r.record ? &record : nullptr);
  platform::SetFrontend(&front);
  InProcessRun run;
  run.status = Guarded([&] { return RunBatch(r); }, run.error);
  out.flush();
  platform::SetFrontend(nullptr);
  run.plotLost = front.PlotLost();
  return run;
}
