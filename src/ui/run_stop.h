// The end of a run after the current module, asked by a module or by the plot engine for the
// module that plots.
#pragma once

// Ends the run after the current module (CurrentPos = CanalCount). The position and the last
// message box shown are recorded as the computation's first stop (RunStopPosition,
// RunStopMessage), which a batch run reports.
void StopRunAfterCurrentModule();
