// The time and frequency steps of the frame, which modules that delay, shift or modulate divide by.
#pragma once

// True when the frame has its steps (dT > 0 and dF > 0, set by the source module of the canal);
// otherwise a message and the end of the run.
bool RequireFrameGrid();
