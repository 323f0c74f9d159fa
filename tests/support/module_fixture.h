// The fixture of module tests: the fresh state (the record and what modules keep between calls),
// a scratch working directory (STOCK\ and the temporary files), a frame of N samples in a chosen
// domain, and calls of a module's description with an action, through the dispatcher's Perform.
#pragma once
#include <string>

#include "frame/noise_bandwidth.h"
#include "library/library.h"
#include "modules/channel/interference_reduction_factor.h"
#include "modules/utility/graphics_module.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/module_params.h"
#include "support/scratch_dir.h"
#include "ui/console.h"

class ModuleTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    ResetInterferenceReductionFactor();
    ResetGraphicsModule();
  }
  void TearDown() override {
    CloseNoiseBandwidthFile();
    FreshState::TearDown();
  }
  // A frame of n zero samples held in `domain` ("T" or "F"), with dT seconds between samples
  // (dF = 1 / (n dT)); the filter arrays are allocated too, FilterRe at 1 as a run starts them.
  void SetUpFrame(int n, const std::string& domain, double dT = 1e-8) {
    S.N = n;
    S.dT = dT;
    S.dF = 1 / (n * dT);
    S.Domain = domain;
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
    S.FilterRe.Redim(0, n - 1);
    S.FilterIm.Redim(0, n - 1);
    S.FilterRe.Fill(1);
  }
  // Calls `module` with `action`; for "COMPUTE" the cursor is put where the run puts it (row 5).
  void Call(ModuleDescription module, const std::string& action) {
    if (action == "COMPUTE") Locate(5, 1);
    S.Action = action;
    Perform(module());
  }
  // The module's defaults with some values replaced, then "COMPUTE".
  void Compute(ModuleDescription module, const ParamChanges& changes = {}) {
    SetParams(module, changes);
    Call(module, "COMPUTE");
  }

  ScratchDir dir;
};
