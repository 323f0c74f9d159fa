/*
 * Stops the run unless both steps are positive and finite; a NaN fails the > test.
 */
#include "modules/frame_grid.h"

#include <cmath>

#include "modules/module_kit.h"

bool RequireFrameGrid() {
  if (S.dT > 0 && S.dF > 0 && std::isfinite(S.dT) && std::isfinite(S.dF)) return true;
  EndRun("The frame has no time step yet:@a source module (Digital modulator) must come first !");
  return false;
}
