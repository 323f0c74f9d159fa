#include "ui/run_stop.h"

#include "state/state.h"
#include "ui/messages.h"

void StopRunAfterCurrentModule() {
  if (S.RunStopPosition == 0) {  // the first stop of the computation is the one to tell
    S.RunStopPosition = S.CurrentPos;
    S.RunStopMessage = LastMessage();
  }
  S.CurrentPos = S.CanalCount;
}
